// The roll-call selection of "Start Roll Call" without the window, for the benchmark: reads
// studentList.txt of FOLDER (the working folder when left out) and writes generateList1.txt there.
//   select_class_list MODULE lecture|lab|strand GROUP [FOLDER]
#include "rollcall/class_list.h"
#include "rollcall/data_files.h"
#include "rollcall/text_file.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <unistd.h>

int main(int argc, char** argv) {
    const std::string_view kind = argc > 2 ? argv[2] : "";
    if (argc < 4 || argc > 5 || (kind != "lecture" && kind != "lab" && kind != "strand")) {
        std::cerr << "usage: select_class_list MODULE lecture|lab|strand GROUP [FOLDER]\n";
        return 2;
    }
    if (argc == 5 && ::chdir(argv[4]) != 0) {
        std::cerr << "select_class_list: class folder '" << argv[4] << "': " << std::strerror(errno) << '\n';
        return 2;
    }
    const GroupKind groupKind = kind == "lecture" ? GroupKind::lecture : kind == "lab" ? GroupKind::lab : GroupKind::strand;
    RecordStream roster = openRecordStream(rosterFile);
    const std::string classList = buildClassList(roster, argv[1], groupKind, argv[3]);
    if (Status written = replaceFileContents(classListFile, classList); !written.ok()) {
        std::cerr << "select_class_list: " << written.message() << '\n';
        return 1;
    }
    return 0;
}
