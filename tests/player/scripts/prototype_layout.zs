# Every screen of the prototype arena (run with --prototype), each checked for a layout a player
# would notice and pictured: the title's pages, the setup indoors and outdoors, a fight and its
# banner, won (the seed decides the computer's moves). Run at several window sizes.
# options: --prototype --seed 1
wait_until_usable Canvas/StartButton
expect_layout
screenshot 01_title
tap Canvas/Pager/NextButton
wait 0.5
expect_layout
screenshot 02_how_to_play
tap Canvas/StartButton
wait_until_usable Canvas/Setup/StartButton
expect_layout
screenshot 03_table_top_setup
tap Canvas/Setup/OutdoorButton
tap Canvas/Scale/LargeButton
wait 0.2
expect_layout
screenshot 04_outdoor_large
tap Canvas/Setup/StartButton
wait_until_usable Canvas/PlayerHud/RangedButton 20
tap Canvas/PlayerHud/RangedButton
wait 0.5
expect_layout
screenshot 05_fight
wait_until_shown Canvas/Banner 300
wait 1
expect_text Canvas/Banner/Text VICTORY
expect_layout
screenshot 06_victory
