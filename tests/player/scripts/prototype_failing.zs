# A check that can't hold: the run must stop at it and say what it saw.
# options: --prototype
wait_until_usable Canvas/StartButton
expect_shown Canvas/Banner
tap Canvas/StartButton
