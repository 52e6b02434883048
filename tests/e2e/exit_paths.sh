# The two ways to end the program, started in an empty folder: Escape and the "Exit" button. A run
# without a roll call leaves the folder as it found it.
source "$(dirname "$0")/lib.sh"

# Escape closes the window; arguments on the command line change nothing.
start_program -geometry 10x10+5+5 --no-such-option
click_widget 160 85 450 450   # the photo box takes no focus; Escape then reaches the window
press Escape
expect_exit_status 0
expect_only_files

# "Exit" ends the process at once.
start_program
click_widget 888 692 120 40
expect_exit_status 0
expect_only_files
echo "PASS"
