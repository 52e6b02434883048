/*
 * Turns a folder of image files into student photos in the background and shows each outcome while
 * the work goes on. importPhotos makes a Run that the work and the page share: the work fills it,
 * showArrived polls it by timer and moves new outcomes into the table, and finishImport takes the
 * last ones and reports how it ended. A set run_ means an import is under way and keeps a second
 * from starting. The list of outcomes passes under the mutex, while the other results are read
 * after the work has returned. The students without a photo are listed by load and again after a
 * successful import.
 */
#include "tools/photos_page.h"

#include "rollcall/data_files.h"
#include "tools/label_text.h"
#include "tools/tools_dialogs.h"
#include "tools/tools_text.h"

#include <FL/Fl.H>

#include <mutex>
#include <set>
#include <utility>

namespace {

constexpr int margin = 8, gap = 6, rowHeight = 28, labelWidth = 150, buttonWidth = 110;
// Seconds between two looks at the arrived outcomes: 0.1 means about ten table updates a second,
// however fast the files come.
constexpr double arrivedSeconds = 0.1;
constexpr std::size_t namesSaid = 5;

const Fl_Color convertedTint = fl_rgb_color(226, 244, 226), failedTint = fl_rgb_color(250, 226, 226);

// The check button and the advice in takeArrived share this text, so the advice quotes the button
// exactly. FLTK keeps the pointer of a label, which a literal allows.
const char* const replaceLabel = "Replace photos that are there";

// "Ann Bell, Bob Cole and 3 more": the first few names of the students.
std::string someNames(const std::vector<RosterStudent>& students) {
    std::string names;
    for (std::size_t i = 0; i < students.size() && i < namesSaid; ++i) {
        // " and " comes before the last student of the whole list, not the last one said. Five
        // students end in "D and E"; seven give five names with commas, then " and 2 more".
        if (i > 0) names += i + 1 == students.size() ? " and " : ", ";
        names += students[i].name.empty() ? students[i].id : students[i].name;
    }
    if (students.size() > namesSaid) names += " and " + std::to_string(students.size() - namesSaid) + " more";
    return names;
}

// The new box joins the FLTK group that is open at the time, so call this while the row is being
// built. The text is not copied and must outlive the label.
Fl_Box* fieldLabel(const char* text) {
    auto* label = new Fl_Box(0, 0, labelWidth, rowHeight, text);
    label->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
    return label;
}

}  // namespace

// One import: what its thread hands over to the window's, each file's outcome as it comes.
struct PhotosPage::Run {
    std::mutex lock;
    std::vector<PhotoOutcome> arrived;  // under lock: outcomes not yet in the table

    // Written by the thread, read by the window's once the work has returned.
    PhotoImportCounts counts;
    // Set at the end of a successful import; empty after a failed or cancelled one, where it says
    // nothing about the class.
    std::vector<RosterStudent> without;
    // The step at which an import failed, from which finishImport picks its message. It stays at
    // no when the import succeeds or ends with the cancelled code.
    enum class Stopped { no, roster, map, photoFolder, puttingBack } stopped = Stopped::no;
    std::vector<std::string> mapProblems;  // the map's problems, or why it could not be read
    // Taken from the fields at the start, so that later messages name what was imported even if
    // the fields are edited meanwhile.
    std::string photoFolder, mapPath;
};

PhotosPage::PhotosPage(int x, int y, int w, int h, ToolsContext& context)
    : ToolsPage(x, y, w, h, "Import photos", context) {
    // Each Fl_Flex stays the open group from its creation to its end(), so the order in which
    // widgets are created here is their order on the page, and a missing end() would put the next
    // row inside the last.
    auto* column = new Fl_Flex(x + margin, y + margin, w - 2 * margin, h - 2 * margin, Fl_Flex::COLUMN);
    column->gap(gap);

    auto* hint = new Fl_Box(0, 0, 0, rowHeight,
                            "Photos named by student ID (S1001.jpg, S1002.png) become S1001.bmp, S1002.bmp in the "
                            "class folder. Other names need a map: a CSV file of \"ID,file name\" rows.");
    hint->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_WRAP);
    column->fixed(hint, 2 * rowHeight - 8);

    auto* folderRow = new Fl_Flex(Fl_Flex::ROW);
    folderRow->gap(gap);
    folderRow->fixed(fieldLabel("Folder of photos:"), labelWidth);
    photoFolder_ = new Fl_Input(0, 0, 0, 0);
    photoFolder_->tooltip("The folder that holds the JPEG, PNG and BMP files; Enter imports them");
    // Enter calls back even when the text has not been edited, so the same folder can be imported
    // again.
    photoFolder_->when(FL_WHEN_ENTER_KEY_ALWAYS);
    photoFolder_->callback([](Fl_Widget*, void* self) { static_cast<PhotosPage*>(self)->importPhotos(); }, this);
    auto* chooseFolder = new Fl_Button(0, 0, 0, 0, "Choose\xE2\x80\xA6");
    chooseFolder->callback(
        [](Fl_Widget*, void* self) {
            auto* page = static_cast<PhotosPage*>(self);
            const std::string start = page->photoFolder_->size() > 0 ? page->photoFolder_->value() : "";
            const std::string chosen = toolsChooseFolder("Folder of photos", start);
            // An empty answer from the dialog leaves the typed folder as it was.
            if (!chosen.empty()) page->photoFolder_->value(chosen.c_str());
        },
        this);
    folderRow->fixed(chooseFolder, buttonWidth);
    folderRow->end();
    column->fixed(folderRow, rowHeight);

    auto* mapRow = new Fl_Flex(Fl_Flex::ROW);
    mapRow->gap(gap);
    mapRow->fixed(fieldLabel("Map (if needed):"), labelWidth);
    map_ = new Fl_Input(0, 0, 0, 0);
    map_->tooltip("A CSV file whose rows are \"ID,file name\", for photos not named by the student's ID");
    auto* chooseMap = new Fl_Button(0, 0, 0, 0, "Choose\xE2\x80\xA6");
    chooseMap->callback(
        [](Fl_Widget*, void* self) {
            auto* page = static_cast<PhotosPage*>(self);
            const std::string start = page->map_->size() > 0 ? page->map_->value() : "";
            const std::string chosen = toolsChooseFile("Map from file names to IDs", "CSV files\t*.csv", start, false);
            if (!chosen.empty()) page->map_->value(chosen.c_str());
        },
        this);
    mapRow->fixed(chooseMap, buttonWidth);
    mapRow->end();
    column->fixed(mapRow, rowHeight);

    auto* actionRow = new Fl_Flex(Fl_Flex::ROW);
    actionRow->gap(gap);
    // An empty box as wide as the labels, so that the check button lines up with the fields above.
    actionRow->fixed(new Fl_Box(0, 0, 0, 0), labelWidth);
    replace_ = new Fl_Check_Button(0, 0, 0, 0, replaceLabel);
    replace_->tooltip("Make the photo again of a student who has one");
    import_ = new Fl_Button(0, 0, 0, 0, "Import photos");
    import_->callback([](Fl_Widget*, void* self) { static_cast<PhotosPage*>(self)->importPhotos(); }, this);
    actionRow->fixed(import_, buttonWidth + 30);
    actionRow->end();
    column->fixed(actionRow, rowHeight);

    auto* results = new Fl_Flex(Fl_Flex::ROW);
    results->gap(gap);
    auto* outcomesColumn = new Fl_Flex(Fl_Flex::COLUMN);
    resultBox_ = new Fl_Box(0, 0, 0, 0, "Each file's outcome shows here.");
    resultBox_->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_CLIP);
    outcomesColumn->fixed(resultBox_, rowHeight);
    outcomes_ = new TextTable(0, 0, 0, 0, {"File", "Outcome", "Photo made, or why not"}, 25);
    outcomes_->setColumnWidths({{0, 170}, {0, 118}, {0, 80}});
    outcomesColumn->end();
    auto* withoutColumn = new Fl_Flex(Fl_Flex::COLUMN);
    withoutBox_ = new Fl_Box(0, 0, 0, 0);
    withoutBox_->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_CLIP);
    withoutColumn->fixed(withoutBox_, rowHeight);
    without_ = new TextTable(0, 0, 0, 0, {"ID", "Name"}, 25);
    without_->setColumnWidths({{0, 90}, {0, 80}});
    withoutColumn->end();
    // Both pointers must be set before fitWithoutColumn is called below.
    results_ = results;
    withoutColumn_ = withoutColumn;
    results->end();

    column->end();
    resizable(column);
    fitWithoutColumn(w);
}

// The list of students without a photo takes a third of a narrow window, less of a wide one.
void PhotosPage::fitWithoutColumn(int pageWidth) {
    // A page 700 wide gives 210, one of 1000 gives 280 and one of 1200 gives 320. At 800 the width
    // steps from 239 to 280.
    const int width = pageWidth < 800 ? pageWidth * 3 / 10 : pageWidth < 1100 ? 280 : 320;
    results_->fixed(withoutColumn_, width);
}

void PhotosPage::resize(int x, int y, int w, int h) {
    // The coming width is handed over before the base class resizes the page, so that the layout
    // made there already uses the new column width.
    fitWithoutColumn(w);
    ToolsPage::resize(x, y, w, h);
}

// The timer holds a bare pointer to the page and would otherwise fire on a destroyed one. Removing
// a timer that is not set does nothing.
PhotosPage::~PhotosPage() { Fl::remove_timeout(showArrived, this); }

void PhotosPage::load() {
    struct Loaded {
        std::vector<RosterStudent> without;
        bool rosterRead = false;
    };
    // Shared by both lambdas: the work fills it, and the closing callback reads it after load
    // itself has long returned.
    auto loaded = std::make_shared<Loaded>();
    context().work().start(
        "Reading the roster",
        [loaded](WorkProgress&) {
            Result<std::vector<RosterStudent>> students = rosterStudents("");
            if (!students.ok()) return Status();  // said beside the list: no roster yet
            loaded->rosterRead = true;
            loaded->without = studentsWithoutPhoto("", *students);
            return Status();
        },
        [this, loaded](const Status&) { showWithout(loaded->without, loaded->rosterRead); });
}

void PhotosPage::showResult(const std::string& text) {
    // copy_label makes the box keep its own copy; the string built here is gone when the statement
    // ends.
    resultBox_->copy_label(literalLabel(text).c_str());
    resultBox_->redraw();
}

void PhotosPage::showWithout(const std::vector<RosterStudent>& students, bool rosterRead) {
    without_->setRows({});
    for (const RosterStudent& student : students) without_->addRow({student.id, student.name});
    // The unread roster is tested first: the list is empty then too, and the next case would claim
    // that every student has a photo.
    withoutHeading_ = !rosterRead        ? std::string("No roster (") + rosterFile + ") in the class folder yet"
                      : students.empty() ? std::string("Every student has a photo")
                                         : "Still without a photo: " + std::to_string(students.size());
    withoutBox_->copy_label(literalLabel(withoutHeading_).c_str());
    withoutBox_->redraw();
}

void PhotosPage::importPhotos() {
    if (run_) return;  // one import at a time
    const std::string folder = photoFolder_->value();
    // Checked before run_ is set or the button greyed, so returning here leaves nothing to undo.
    if (folder.empty()) {
        toolsAlert("Type or choose the folder that holds the photos first.");
        return;
    }
    auto run = std::make_shared<Run>();
    run->photoFolder = folder;
    run->mapPath = map_->value();
    PhotoImportRequest request;
    request.photoFolder = folder;
    request.replace = replace_->value() != 0;

    // Set before the timer and the work start, as showArrived gives up when it finds no run.
    run_ = run;
    outcomes_->setRows({});
    showResult("Importing\xE2\x80\xA6");
    import_->deactivate();
    context().say("Importing the photos of " + folder + "\xE2\x80\xA6");
    // An FLTK timeout fires once; showArrived sets it again for as long as the import lasts.
    Fl::add_timeout(arrivedSeconds, showArrived, this);
    // The work holds its own share of the run, which therefore lives on if the page drops run_.
    // The lambda is mutable because the map's file names are moved into its copy of the request.
    context().work().start(
        "Importing photos",
        [run, request](WorkProgress& progress) mutable -> Status {
            Result<std::vector<RosterStudent>> students = rosterStudents("");
            // The roster comes first because its IDs are needed both to check the map and to match
            // the photos.
            if (!students.ok()) {
                run->stopped = Run::Stopped::roster;
                return students.status();
            }
            std::set<std::string, std::less<>> ids;
            for (const RosterStudent& student : *students) ids.insert(student.id);
            if (!run->mapPath.empty()) {
                PhotoMap map = readPhotoMap(run->mapPath, ids);
                // Problems are collected rather than stopping at the first, so that one alert
                // shows them together.
                if (!map.readFailure.ok()) run->mapProblems.push_back("It cannot be read: " + map.readFailure.text());
                if (!map.csvFailure.ok())
                    run->mapProblems.push_back("line " + std::to_string(map.csvFailureLine) + ": " +
                                               map.csvFailure.text());
                for (const PhotoMapProblem& problem : map.problems)
                    run->mapProblems.push_back("line " + std::to_string(problem.line) + ": " +
                                               photoMapProblemText(problem));
                // An unsound map ends the work before the folder is touched, so no photo is made
                // from half a map.
                if (!map.sound()) {
                    run->stopped = Run::Stopped::map;
                    return Status::described("the photo map has problems", run->mapPath);
                }
                request.idOfFile = std::move(map.idOfFile);
            }
            // Handed to importPhotoFolder to report outcomes through. The lock is held just for
            // the push, so the window's thread hardly waits.
            auto arrived = [run](const PhotoOutcome& outcome) {
                std::lock_guard<std::mutex> held(run->lock);
                run->arrived.push_back(outcome);
            };
            Status imported = importPhotoFolder(request, ids, arrived, &progress, run->counts);
            if (imported.code() == os::cancelled) return imported;
            if (!imported.ok()) {
                // The code is not the cancelled one although a cancel was asked for: the import
                // could not be undone fully, which finishImport must tell apart from a folder that
                // cannot be read.
                run->stopped = progress.cancelled() ? Run::Stopped::puttingBack : Run::Stopped::photoFolder;
                return imported;
            }
            // Worked out after the import, so that the photos just made count.
            run->without = studentsWithoutPhoto("", *students);
            return Status();
        },
        [this](const Status& outcome) { finishImport(outcome); });
}

void PhotosPage::showArrived(void* self) {
    auto* page = static_cast<PhotosPage*>(self);
    // Returning without setting the timer again ends the polling.
    if (!page->run_) return;
    if (!page->context().work().busy()) {
        // The import was dropped before it began (Cancel while another work ran): nothing was done.
        page->run_.reset();
        page->import_->activate();
        page->context().say("The import of photos was cancelled before it began; nothing was changed.");
        return;
    }
    page->takeArrived(*page->run_);
    Fl::repeat_timeout(arrivedSeconds, showArrived, self);
}

void PhotosPage::takeArrived(Run& run) {
    std::vector<PhotoOutcome> arrived;
    {
        // The swap empties the shared list in one short step; the slower filling of the table then
        // runs without the lock and does not hold up the import.
        std::lock_guard<std::mutex> held(run.lock);
        arrived.swap(run.arrived);
    }
    for (const PhotoOutcome& outcome : arrived) {
        std::string detail = photoOutcomeDetail(outcome);
        // Only a file skipped because the student has a photo gets this advice, since ticking the
        // box changes that case.
        if (outcome.kind == PhotoOutcome::Kind::photoThere)
            detail += std::string(" (tick \"") + replaceLabel + "\" to make it again)";
        const char* said = outcome.converted() ? "converted" : outcome.failure() ? "not converted" : "skipped";
        const Fl_Color tint = outcome.converted() ? convertedTint : outcome.failure() ? failedTint : FL_BACKGROUND2_COLOR;
        outcomes_->addRow({outcome.file, said, detail}, tint);
    }
    // The newest outcomes stay in sight while the import goes on.
    if (!arrived.empty()) outcomes_->row_position(outcomes_->rows() - 1);
}

void PhotosPage::finishImport(const Status& outcome) {
    Fl::remove_timeout(showArrived, this);
    // Moving the run out leaves run_ empty, so from here on a new import may start, while the
    // local pointer keeps the results for the messages below.
    std::shared_ptr<Run> run = std::move(run_);
    import_->activate();
    // showArrived may already have dropped the import and said so.
    if (!run) return;
    // Fetches the outcomes that came after the timer's last look.
    takeArrived(*run);
    if (outcome.code() == os::cancelled) {
        // The rows told of photos that have been removed again, so they go too.
        outcomes_->setRows({});
        showResult("Cancelled: nothing was changed.");
        context().say("The import was cancelled: the class folder is as it was before (" +
                      plural(run->counts.converted, "photo made was", "photos made were") + " removed again).");
        return;
    }
    if (!outcome.ok()) {
        switch (run->stopped) {
        case Run::Stopped::roster:
            toolsAlert(std::string("The roster ") + rosterFile + " cannot be read: " + outcome.text() +
                       ". Import the roster first, then the photos.");
            break;
        case Run::Stopped::map: {
            std::string problems;
            for (const std::string& problem : run->mapProblems) problems += "\n" + problem;
            toolsAlert("The map " + run->mapPath + " has problems, so no photo was converted:" + problems);
            break;
        }
        case Run::Stopped::puttingBack:
            toolsAlert("The import was cancelled, but " + outcome.text() + ".");
            showResult("Cancelled, but a photo could not be put back as it was.");
            context().say("The import was cancelled, but a photo could not be put back as it was.");
            // Leaves at once: the closing "No photo was imported." below does not hold when a
            // photo could not be put back.
            return;
        default:
            toolsAlert("The folder of photos " + run->photoFolder + " cannot be read: " + outcome.text() + ".");
        }
        showResult("No photo was imported.");
        context().say("No photo was imported.");
        return;
    }
    // The roster was read, or the work would have stopped with an error before this point.
    showWithout(run->without, true);
    const PhotoImportCounts& counts = run->counts;
    // Reads like "12 photos made, 3 files skipped (1 could not be converted, in red)"; with
    // nothing made and nothing skipped, the whole sentence is replaced below.
    std::string said = plural(counts.converted, "photo", "photos") + " made, " +
                       plural(counts.skipped, "file", "files") + " skipped";
    if (counts.failed > 0) said += " (" + std::to_string(counts.failed) + " could not be converted, in red)";
    if (counts.converted + counts.skipped == 0) said = "No JPEG, PNG or BMP file in " + run->photoFolder;
    showResult(said);
    // The result box already has the short text; the students still without a photo are added for
    // say alone.
    said += ". ";
    if (run->without.empty())
        said += "Every student has a photo.";
    else
        said += "Still without a photo: " + someNames(run->without) + ".";
    context().say(said);
    // An import that made no photo left the class as it was, so there is no change to announce.
    if (counts.converted > 0) context().classChanged(this);
}

ToolsPage* makePhotosPage(int x, int y, int w, int h, ToolsContext& context) {
    return new PhotosPage(x, y, w, h, context);
}
