// Writes a class folder of a chosen size for the benchmark, the same bytes for the same arguments:
// studentList.txt, modulesTotal.txt and AttendanceRecord.txt, every line ending in CR LF, and with
// --journal J the roll-call journal RollCallJournal.txt of the marks among the last J records.
//   make_class_folder FOLDER --students N --records M [--module CODE=COUNT]... [--seed S] [--journal J]
// A --module option makes CODE a module of exactly COUNT students, each holding it once among
// fields 4 to 11 of a well-formed roster line. The first roster line is always a well-formed
// student with eight modules, the one the benchmark reports on. The log is a run of roll calls, as
// the program appends them: the students of one module and lecture group in roster order.
#include "rollcall/data_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <map>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr std::uint64_t defaultSeed = 20240915;
constexpr std::size_t maxModulesPerStudent = 8;

// splitmix64: small, fast, and the same sequence on every machine.
struct Random {
    std::uint64_t state;

    std::uint64_t next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    // A number from 0 to bound - 1.
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }

    // True with the given chance in a million.
    bool perMillion(std::size_t chance) { return below(1000000) < chance; }
};

const char* const firstNames[] = {
    "Aoife",  "Brendan", "Ciara",   "Declan", "Eimear",  "Fionn",   "Grainne", "Hugh",     "Isolde", "Jack",
    "Katie",  "Liam",    "Maeve",   "Niall",  "Orla",    "Padraig", "Roisin",  "Sean",     "Tadhg",  "Una",
    "Mary Kate", "John Paul", "Siobhán", "Seán", "Aoibhínn", "Ruairí", "Mohammed", "Oluwaseun", "Wei", "Anna-Maria",
};

const char* const surnames[] = {
    "Lynch",   "Ahern",   "Sheehan", "Scully",  "Noonan",     "O'Brien",   "Murphy",          "Kelly",
    "Walsh",   "Byrne",   "Ryan",    "O'Sullivan", "McCarthy", "Doyle",    "Fitzgerald-Hayes", "Ní Bhriain",
    "Ó Súilleabháin", "Kowalczyk", "Nguyen", "Adeyemi", "Mac Giolla Phádraig", "Zhang", "Costa", "Horgan",
};

const char* const modulePrefixes[] = {"MA", "EN", "PR", "PJ", "EE", "CP", "CM", "PH", "CH", "BI"};
const char* const lectureGroups[] = {"1", "2", "3", "4"};
const char* const labGroups[] = {"A", "B", "C", "D"};
const char* const strands[] = {"E", "CP", "C"};

template <typename T, std::size_t N>
constexpr std::size_t countOf(const T (&)[N]) {
    return N;
}

struct SpecialModule {
    std::string code;
    std::size_t students;
};

struct Options {
    std::string folder;
    std::size_t students = 0;
    std::size_t records = 0;
    std::uint64_t seed = defaultSeed;
    std::vector<SpecialModule> specialModules;
    std::size_t journalRecords = 0;
};

struct Student {
    std::string id;
    std::vector<std::string> modules;  // as written in fields 4 to 11 of a well-formed line
    std::size_t lectureGroup = 0;      // index into lectureGroups
    bool onRoster = true;              // false for a blank roster line, which no record names
};

// Buffers a file's bytes and writes them out in large pieces; reports the first failure.
struct OutputFile {
    std::FILE* file = nullptr;
    std::string path;
    std::string pending;
    bool failed = false;

    explicit OutputFile(std::string filePath) : path(std::move(filePath)) {
        file = std::fopen(path.c_str(), "wb");
        failed = file == nullptr;
        pending.reserve(1 << 20);
    }
    void flush() {
        if (!failed && !pending.empty() && std::fwrite(pending.data(), 1, pending.size(), file) != pending.size())
            failed = true;
        pending.clear();
    }
    void add(std::string_view bytes) {
        pending += bytes;
        if (pending.size() >= (1 << 20)) flush();
    }
    bool close() {
        flush();
        if (file != nullptr && std::fclose(file) != 0) failed = true;
        file = nullptr;
        if (failed) std::cerr << "make_class_folder: cannot write " << path << ": " << std::strerror(errno) << '\n';
        return !failed;
    }
};

std::string moduleCode(std::size_t index) {
    std::size_t prefixes = countOf(modulePrefixes);
    return std::string(modulePrefixes[index % prefixes]) + std::to_string(100 + index / prefixes);
}

// IDs of seven characters: a letter and six digits, unique for the first 26 million students.
std::string studentId(std::size_t index) {
    char id[8];
    std::snprintf(id, sizeof id, "%c%06u", static_cast<char>('S' + index / 1000000 % 8),
                  static_cast<unsigned>(index % 1000000));
    return id;
}

std::string studentName(Random& random) {
    std::string name = firstNames[random.below(countOf(firstNames))];
    name += ' ';
    name += surnames[random.below(countOf(surnames))];
    return name;
}

bool parseCount(const char* text, std::size_t& value) {
    char* end = nullptr;
    errno = 0;
    unsigned long long parsed = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0') return false;
    value = static_cast<std::size_t>(parsed);
    return true;
}

bool parseOptions(int argc, char** argv, Options& options) {
    bool haveStudents = false;
    bool haveRecords = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--students" && value != nullptr) {
            if (!parseCount(value, options.students)) return false;
            haveStudents = true;
            ++i;
        } else if (arg == "--records" && value != nullptr) {
            if (!parseCount(value, options.records)) return false;
            haveRecords = true;
            ++i;
        } else if (arg == "--journal" && value != nullptr) {
            if (!parseCount(value, options.journalRecords)) return false;
            ++i;
        } else if (arg == "--seed" && value != nullptr) {
            std::size_t seed = 0;
            if (!parseCount(value, seed)) return false;
            options.seed = seed;
            ++i;
        } else if (arg == "--module" && value != nullptr) {
            std::string_view assignment = value;
            std::size_t equals = assignment.find('=');
            SpecialModule special;
            if (equals == 0 || equals == std::string_view::npos || equals > 7) return false;
            special.code = assignment.substr(0, equals);
            if (special.code.find_first_of(",\r\n") != std::string::npos) return false;
            if (!parseCount(value + equals + 1, special.students)) return false;
            options.specialModules.push_back(special);
            ++i;
        } else if (options.folder.empty() && !arg.empty() && arg[0] != '-') {
            options.folder = arg;
        } else {
            return false;
        }
    }
    if (options.folder.empty() || !haveStudents || !haveRecords || options.students == 0) return false;
    if (options.specialModules.size() > maxModulesPerStudent) return false;
    for (const SpecialModule& special : options.specialModules)
        if (special.students > options.students) return false;
    return true;
}

// Whether student index is one of the `count` students, spread evenly over the roster, who take special module `which`.
bool takesSpecialModule(std::size_t index, std::size_t students, std::size_t count, std::size_t which) {
    if (count == 0) return false;
    std::size_t stride = students / count;
    std::size_t offset = (1 + which * 7) % stride;
    return index % stride == offset && index / stride < count;
}

// Writes the roster and fills students with what the log may name.
bool writeRoster(const Options& options, Random& random, std::size_t catalogueSize, std::vector<Student>& students) {
    OutputFile out(options.folder + "/" + rosterFile);
    students.resize(options.students);
    std::string line;
    for (std::size_t index = 0; index < options.students; ++index) {
        Student& student = students[index];
        student.id = studentId(index);

        std::vector<std::size_t> specials;
        for (std::size_t which = 0; which < options.specialModules.size(); ++which) {
            if (takesSpecialModule(index, options.students, options.specialModules[which].students, which))
                specials.push_back(which);
        }
        // The reported student and the members of a special module get a well-formed line of eight modules.
        bool wellFormed = index == 0 || !specials.empty();

        if (!wellFormed && random.perMillion(100)) {  // a blank line in the middle of the roster
            student.onRoster = false;
            out.add(lineBreak);
            continue;
        }

        std::size_t moduleCount = wellFormed || random.below(10) < 7 ? maxModulesPerStudent : 1 + random.below(7);
        std::size_t first = random.below(catalogueSize);
        for (std::size_t m = 0; m < moduleCount; ++m) student.modules.push_back(moduleCode((first + m) % catalogueSize));
        for (std::size_t k = 0; k < specials.size(); ++k)
            student.modules[moduleCount - 1 - k] = options.specialModules[specials[k]].code;

        std::string name = studentName(random);
        if (!wellFormed && random.perMillion(200)) {
            // A note typed into the name field that runs the line past 199 characters.
            name += " (transferred from the part-time evening programme; fees waived by the faculty office; "
                    "see correspondence of the registrar, file reference TR-";
            name += std::to_string(random.below(100000));
            name += ", and the appeal board's decision of the spring term)";
        }
        bool emptyLabGroup = !wellFormed && random.perMillion(10000);
        bool trailingComma = !wellFormed && random.perMillion(5000);

        line.clear();
        line += name;
        line += ',';
        line += student.id;
        line += ',';
        student.lectureGroup = random.below(countOf(lectureGroups));
        line += lectureGroups[student.lectureGroup];
        line += ',';
        if (!emptyLabGroup) line += labGroups[random.below(countOf(labGroups))];
        for (const std::string& module : student.modules) {
            line += ',';
            line += module;
        }
        line += ',';
        line += strands[random.below(countOf(strands))];
        if (trailingComma) line += ',';
        line += lineBreak;
        out.add(line);
    }
    return out.close();
}

bool writeModuleTotals(const Options& options, Random& random, std::size_t catalogueSize) {
    OutputFile out(options.folder + "/" + modulesTotalFile);
    const char* const totals[] = {"12", "24", "36", "48"};
    std::string line;
    auto addTotal = [&](const std::string& code) {
        line = code;
        line += ',';
        line += totals[random.below(countOf(totals))];
        line += lineBreak;
        out.add(line);
    };
    for (std::size_t index = 0; index < catalogueSize; ++index) addTotal(moduleCode(index));
    for (const SpecialModule& special : options.specialModules) addTotal(special.code);
    return out.close();
}

// The journal of roll calls being written: from which record on, and the roll call's start.
struct Journal {
    std::size_t fromRecord = SIZE_MAX;
    std::size_t rollCalls = 0;  // so far: a hundred a day, six minutes apart from 08:00, from 2013
    std::string started;
    std::string lines;
};

// A time of the journal, "YYYY-MM-DDTHH:MM:SS+00:00", seconds after the start of 2013.
std::string journalTime(std::uint64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(1356998400 + seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+00:00", &utc);
    return text;
}

// The records of one roll call: the students of one module and one lecture group, in roster order,
// each with a status, as "Next" appends them. Now and then "Next" is pressed before the first
// student is shown (an empty ID) or after the list has ended (ID 0000), a student has since left
// the roster, or the module number was typed with a comma: records that no report counts. Once the
// journal is kept, each well-formed mark gets its journal line with the student's place.
void addRollCall(Random& random, const std::string& module, const std::vector<const Student*>& members,
                 std::size_t lectureGroup, std::size_t wanted, std::string& records, std::size_t& written,
                 Journal& journal) {
    const std::uint64_t start = journal.rollCalls / 100 * 86400 + 8 * 3600 + journal.rollCalls % 100 * 360;
    journal.started = journalTime(start);
    ++journal.rollCalls;
    std::size_t place = 0;
    auto add = [&](std::string_view id, std::string_view moduleText, const char* status) {
        records += id;
        records += ',';
        records += moduleText;
        records += ',';
        records += status;
        records += lineBreak;
        if (written >= journal.fromRecord && place > 0 && moduleText.find(',') == std::string_view::npos &&
            std::strlen(status) == 1) {
            journal.lines += journal.started + ',' + std::string(moduleText) + ',' + lectureGroups[lectureGroup] + ',' +
                             std::to_string(place) + ',' + std::string(id) + ',' + status + ',' +
                             journalTime(start + 5 * place) + std::string(lineBreak);
        }
        ++written;
    };
    auto status = [&random]() {
        std::size_t roll = random.below(1000);
        return roll < 750 ? "1" : roll < 870 ? "2" : roll < 950 ? "3" : "4";
    };
    std::string_view moduleText = random.perMillion(200) ? std::string_view("EE,211") : std::string_view(module);
    if (random.perMillion(20000)) add("", moduleText, status());
    for (const Student* student : members) {
        if (written == wanted) return;
        if (student->lectureGroup != lectureGroup) continue;
        ++place;
        add(random.perMillion(1000) ? std::string_view("Z999999") : std::string_view(student->id), moduleText,
            random.perMillion(100) ? "0000" : status());
    }
    place = 0;
    if (written < wanted && random.perMillion(20000)) add("0000", moduleText, status());
}

// Appends roll calls of modules picked at random until the log holds the records asked for.
bool writeLog(const Options& options, Random& random, const std::vector<Student>& students) {
    std::map<std::string, std::vector<const Student*>> membersOf;
    for (const Student& student : students)
        for (const std::string& module : student.modules) membersOf[module].push_back(&student);
    std::vector<const std::pair<const std::string, std::vector<const Student*>>*> modules;
    for (const auto& entry : membersOf) modules.push_back(&entry);

    OutputFile out(options.folder + "/" + attendanceLogFile);
    std::unique_ptr<OutputFile> journalOut;
    Journal journal;
    if (options.journalRecords > 0) {
        journalOut = std::make_unique<OutputFile>(options.folder + "/" + rollCallJournalFile);
        journal.fromRecord = options.records - std::min(options.records, options.journalRecords);
    }
    std::string records;
    std::size_t written = 0;
    while (written < options.records && !modules.empty()) {
        const auto& [module, members] = *modules[random.below(modules.size())];
        addRollCall(random, module, members, random.below(countOf(lectureGroups)), options.records, records, written,
                    journal);
        out.add(records);
        records.clear();
        if (journalOut) journalOut->add(journal.lines);
        journal.lines.clear();
    }
    return out.close() && (!journalOut || journalOut->close());
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::cerr << "usage: make_class_folder FOLDER --students N --records M [--module CODE=COUNT]... [--seed S]"
                     " [--journal J]\n"
                     "  CODE is a module code of at most 7 characters, COUNT at most N\n";
        return 2;
    }
    if (::mkdir(options.folder.c_str(), 0777) != 0 && errno != EEXIST) {
        std::cerr << "make_class_folder: cannot make " << options.folder << ": " << std::strerror(errno) << '\n';
        return 1;
    }
    Random random{options.seed};
    // About eighty students a module, never fewer modules than one student takes, and codes of at most 7 characters.
    std::size_t catalogueSize = std::clamp<std::size_t>(options.students / 10, maxModulesPerStudent, 998990);
    std::vector<Student> students;
    if (!writeRoster(options, random, catalogueSize, students)) return 1;
    if (!writeModuleTotals(options, random, catalogueSize)) return 1;
    if (!writeLog(options, random, students)) return 1;
    return 0;
}
