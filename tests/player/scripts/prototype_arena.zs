# The prototype arena (run with --prototype): the title screen's pages, one table-top match to
# its banner, and back to the title.
wait_until_usable Canvas/StartButton
screenshot 01_title
tap Canvas/Pager/NextButton
wait 0.5
screenshot 02_how_to_play
tap Canvas/StartButton
wait_until_usable Canvas/Setup/StartButton
screenshot 03_arena_setup
tap Canvas/Setup/IndoorButton
tap Canvas/Setup/StartButton
wait_until_usable Canvas/PlayerHud/QuickshotButton 20
tap Canvas/PlayerHud/QuickshotButton
wait 0.5
screenshot 04_move_chosen
wait_until_shown Canvas/Banner 300
wait 1
screenshot 05_match_over
wait 2
tap Canvas/TitleButton
wait_until_usable Canvas/StartButton
screenshot 06_back_at_the_title
