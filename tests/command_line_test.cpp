// The parser of attendance-cli's command lines: operands and the folder, options with and without a
// value, "--", the help, and the usage errors, on command lines as a user types them.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Parses each command line and turns the result into one line of text, so that a single comparison
// covers help, error, operands, folder and the order of the options. The cases point to one of two
// shared syntaxes that nothing changes. The value check given to --sort here answers with an empty
// text to accept a value and with the words of the usage error to refuse it. A last test asks the
// parsed arguments for their options directly.
std::string refuseBad(const std::string& value) { return value == "bad" ? "the value is bad" : ""; }

// Two operands and a folder, as amend; options of each kind.
const CommandSyntax twoAndFolder = {2,
                                    LastOperands::folder,
                                    {flag("--yes"), valued("--id"), nonEmptyValued("--xlsx", "--xlsx needs a file name"),
                                     checkedValued("--sort", "--sort needs an order", refuseBad)},
                                    "usage: LINE STATUS [FOLDER]"};

// Any number of operands, as remove.
const CommandSyntax anyNumber = {0, LastOperands::anyNumber, {flag("--yes")}, ""};

// The parser's answer in one line: "help", "error: ..." or the operands, the folder and the options.
std::string answer(const ParsedCommandLine& parsed) {
    // The order matters: help hides a usage error, and a usage error hides the arguments. A result
    // that carried both help and an error would read as help.
    if (parsed.help) return "help";
    if (!parsed.usageError.empty()) return "error: " + parsed.usageError;
    const CommandArguments& arguments = parsed.arguments;
    std::string text = "operands";
    for (const std::string& operand : arguments.operands) text += " [" + operand + "]";
    // Asks folderGiven and not whether the text is empty, so an empty folder argument shows as
    // "folder []" and none at all shows nothing.
    if (arguments.folderGiven) text += " folder [" + arguments.folder + "]";
    // A flag has no value and shows as --yes=[], which looks the same as a valued option given an
    // empty one.
    for (const auto& [name, value] : arguments.options) text += " " + name + "=[" + value + "]";
    return text;
}

struct Case {
    const char* name;
    // Points to one of the constants above, which live as long as the program, so the copies
    // GoogleTest makes of a case stay valid.
    const CommandSyntax* syntax;
    std::vector<std::string> args;
    const char* expected;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ParseCommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(ParseCommandLine, GivesTheArgumentsOrTheUsageError) {
    const Case& c = GetParam();
    EXPECT_EQ(answer(parseCommandLine(c.args, *c.syntax)), c.expected);
}

// With two operands needed, a third is the folder, and one or four give the usage text. The syntax
// without a folder keeps "class" as an operand. A lone dash is an operand, not an option.
INSTANTIATE_TEST_SUITE_P(
    Operands, ParseCommandLine,
    ::testing::Values(Case{"Needed", &twoAndFolder, {"1", "late"}, "operands [1] [late]"},
                      Case{"AndAFolder", &twoAndFolder, {"1", "late", "class"}, "operands [1] [late] folder [class]"},
                      Case{"AnEmptyFolder", &twoAndFolder, {"1", "late", ""}, "operands [1] [late] folder []"},
                      Case{"TooFew", &twoAndFolder, {"1"}, "error: usage: LINE STATUS [FOLDER]"},
                      Case{"TooMany", &twoAndFolder, {"1", "late", "class", "x"}, "error: usage: LINE STATUS [FOLDER]"},
                      Case{"ALoneDash", &twoAndFolder, {"-", "late"}, "operands [-] [late]"},
                      Case{"AnyNumberWithoutAFolder", &anyNumber, {"4", "1", "class"}, "operands [4] [1] [class]"},
                      Case{"AnyNumberNone", &anyNumber, {}, "operands"}));

// A value after an equals sign runs from the first one, so --id=S1=x gives S1=x. A value in the
// next argument is taken even if it begins with a dash, while -5 in an operand's place is an
// unknown option. --id accepts an empty value and --xlsx refuses it in both spellings. Errors come
// in the order typed, and any option error comes before the count of operands: "1 --verbose" is
// one operand short but is told about the option.
INSTANTIATE_TEST_SUITE_P(
    Options, ParseCommandLine,
    ::testing::Values(
        Case{"BeforeBetweenAndAfter", &twoAndFolder, {"--yes", "1", "--id", "S1", "late", "class", "--sort", "x"},
             "operands [1] [late] folder [class] --yes=[] --id=[S1] --sort=[x]"},
        Case{"ValueAfterEquals", &twoAndFolder, {"1", "2", "--id=S1=x"}, "operands [1] [2] --id=[S1=x]"},
        Case{"ValueThatLooksLikeAnOption", &twoAndFolder, {"1", "2", "--id", "-5"}, "operands [1] [2] --id=[-5]"},
        Case{"RepeatedInOrder", &twoAndFolder, {"1", "2", "--id", "a", "--yes", "--id", "b", "--yes"},
             "operands [1] [2] --id=[a] --yes=[] --id=[b] --yes=[]"},
        Case{"EmptyValue", &twoAndFolder, {"1", "2", "--id="}, "operands [1] [2] --id=[]"},
        Case{"Unknown", &twoAndFolder, {"1", "2", "--verbose"}, "error: unknown option '--verbose'"},
        Case{"ANegativeNumber", &twoAndFolder, {"-5", "2"}, "error: unknown option '-5'"},
        Case{"FlagWithAValue", &twoAndFolder, {"1", "2", "--yes=1"}, "error: unknown option '--yes=1'"},
        Case{"MissingValue", &twoAndFolder, {"1", "2", "--id"}, "error: option '--id' needs a value"},
        Case{"OwnWordsForAMissingValue", &twoAndFolder, {"1", "2", "--sort"}, "error: --sort needs an order"},
        Case{"EmptyValueRefused", &twoAndFolder, {"1", "2", "--xlsx", ""}, "error: --xlsx needs a file name"},
        Case{"EmptyValueAfterEqualsRefused", &twoAndFolder, {"1", "2", "--xlsx="}, "error: --xlsx needs a file name"},
        Case{"CheckedValueRefused", &twoAndFolder, {"1", "2", "--sort=bad"}, "error: the value is bad"},
        Case{"FirstErrorWins", &twoAndFolder, {"--sort", "bad", "--verbose"}, "error: the value is bad"},
        Case{"OptionErrorBeforeCount", &twoAndFolder, {"1", "--verbose"}, "error: unknown option '--verbose'"}));

// Only the first free double dash ends the options; the next one is an operand. Taken as the value
// of --id it ends nothing, so the -x after it is still read as an option and refused.
INSTANTIATE_TEST_SUITE_P(
    EndOfOptions, ParseCommandLine,
    ::testing::Values(
        Case{"OperandsThatBeginWithADash", &twoAndFolder, {"--", "-1", "--yes"}, "operands [-1] [--yes]"},
        Case{"ASecondDoubleDashIsAnOperand", &twoAndFolder, {"1", "--", "--", "x"}, "operands [1] [--] folder [x]"},
        Case{"ADoubleDashValueEndsNothing", &twoAndFolder, {"1", "--id", "--", "2", "-x"}, "error: unknown option '-x'"}));

// Help wins wherever it stands as an argument of its own before a double dash, even after an error
// or where --id expects its value. After the double dash it is an operand, and within --id=--help
// it is part of the value.
INSTANTIATE_TEST_SUITE_P(
    Help, ParseCommandLine,
    ::testing::Values(Case{"Long", &twoAndFolder, {"--help"}, "help"}, Case{"Short", &anyNumber, {"-h"}, "help"},
                      Case{"AfterOperands", &twoAndFolder, {"1", "--help"}, "help"},
                      Case{"AfterAnError", &twoAndFolder, {"--verbose", "--help"}, "help"},
                      Case{"WhereAValueIs", &twoAndFolder, {"--id", "--help"}, "help"},
                      Case{"NotAfterDoubleDash", &twoAndFolder, {"1", "--", "--help"}, "operands [1] [--help]"},
                      Case{"NotInsideAnotherArgument", &twoAndFolder, {"1", "2", "--id=--help"},
                           "operands [1] [2] --id=[--help]"}));

TEST(CommandArguments, AnOptionGivenTwiceMeansItsLastValue) {
    ParsedCommandLine parsed = parseCommandLine({"1", "2", "--id", "a", "--id=b"}, twoAndFolder);
    // Stops here if the line was refused, as the arguments checked below would then mean nothing.
    ASSERT_EQ(parsed.usageError, "");
    EXPECT_EQ(parsed.arguments.value("--id"), "b");
    EXPECT_EQ(parsed.arguments.values("--id"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(parsed.arguments.has("--id"));
    EXPECT_FALSE(parsed.arguments.has("--yes"));
    // An option that was not given also yields an empty value, so only has() can tell it from one
    // given as empty.
    EXPECT_EQ(parsed.arguments.value("--yes"), "");
}

}  // namespace
