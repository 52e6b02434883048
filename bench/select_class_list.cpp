// The roll-call selection of "Start Roll Call" without the window, for the benchmark: reads
// studentList.txt of FOLDER (the working folder when left out) and writes generateList1.txt there.
//   select_class_list MODULE GROUP [FOLDER]
#include "rollcall/class_list.h"
#include "rollcall/data_files.h"
#include "rollcall/text_file.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: select_class_list MODULE GROUP [FOLDER]\n";
        return 2;
    }
    if (argc == 4 && ::chdir(argv[3]) != 0) {
        std::cerr << "select_class_list: class folder '" << argv[3] << "': " << std::strerror(errno) << '\n';
        return 2;
    }
    RecordStream roster = openRecordStream(rosterFile);
    const std::string classList = buildClassList(roster, argv[1], argv[2]);
    if (Status written = replaceFileContents(classListFile, classList); !written.ok()) {
        std::cerr << "select_class_list: " << written.message() << '\n';
        return 1;
    }
    return 0;
}
