# The prototype arena (run with --prototype): the title screen's pages, the arena's sizes and
# scales, one table-top match to its banner with the setup off the screen, and back to the title.
# options: --prototype --seed 1
wait_until_usable Canvas/StartButton
screenshot 01_title
tap Canvas/Pager/NextButton
wait 0.5
screenshot 02_how_to_play
tap Canvas/StartButton
wait_until_usable Canvas/Setup/StartButton
expect_hidden Canvas/Clock/RoundRow
screenshot 03_arena_setup
# Outdoors the ring stands in a meadow under the sky; the large scale shows larger fighters.
tap Canvas/Setup/OutdoorButton
wait 0.2
expect_shown OutdoorScenery
expect_hidden Arena/Ground/IndoorScenery
screenshot 04_outdoor
tap Canvas/Scale/LargeButton
wait 0.2
screenshot 05_outdoor_large
# Each placement turns the player's fighter a further three quarters: four more face it again.
tap Canvas/Setup/IndoorButton
tap Canvas/Setup/IndoorButton
tap Canvas/Setup/IndoorButton
tap Canvas/Setup/IndoorButton
wait 0.2
expect_shown Arena/Ground/IndoorScenery
screenshot 06_table_top_large
tap Canvas/Scale/SmallButton
wait 0.2
screenshot 07_table_top_small
tap Canvas/Setup/StartButton
wait 0.2
# The fight: the setup and the way back are off the screen; the round has its caption.
expect_hidden Canvas/Setup
expect_hidden Canvas/Scale
expect_hidden Canvas/TitleButton
expect_text Canvas/Clock/RoundRow/Caption ROUND
expect_text Canvas/Clock/RoundRow/Round 1
wait_until_usable Canvas/PlayerHud/QuickshotButton 20
tap Canvas/PlayerHud/QuickshotButton
wait 0.5
screenshot 08_move_chosen
wait_until_shown Canvas/Banner 300
wait 1
# Lost (the seed decides the computer's moves): the defeat's own ribbon.
expect_text Canvas/Banner/Text DEFEAT
expect_shown Canvas/TitleButton
screenshot 09_match_over
wait 2
tap Canvas/TitleButton
wait_until_usable Canvas/StartButton
screenshot 10_back_at_the_title
