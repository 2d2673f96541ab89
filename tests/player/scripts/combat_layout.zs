# Every screen of a match, each checked for a layout a player would notice (nothing leaves the
# window, no text over another) and pictured: a table-top match in the room, left from the
# pause panel, then a life-size match outdoors to its result. Run at several window sizes.
wait_until_usable Canvas/LoginPanel/AndroidLoginButton
tap Canvas/LoginPanel/AndroidLoginButton
wait_until_usable Canvas/LoginPanel/PlayButton
wait_until_hidden Canvas/LoadingView
tap Canvas/LoginPanel/PlayButton
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyForFree
tap Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyForFree
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PlayGame/SelectCombatButton
wait_until_hidden Canvas/LoadingView
tap Canvas/SelectCharPanel/CharacterInfo/PlayGame/SelectCombatButton
wait_until_usable Canvas/ARTypePanel/IndoorButton
expect_layout
screenshot 01_arena_choice

# Table-top, indoors.
tap Canvas/ARTypePanel/IndoorButton
wait_until_shown Canvas/DeployPanel 10
wait 0.5
expect_hidden Arena/Mat
# Until a surface is found, DEPLOY shows it can't be used yet.
expect_text Canvas/DeployPanel/Prompt "Move your phone slowly to find a surface"
expect_layout
screenshot 02_table_top_scanning
wait_until_usable Canvas/DeployPanel/DeployButton 30
expect_layout
screenshot 03_table_top_surface_found
tap Canvas/DeployPanel/DeployButton
wait_until_shown Canvas/HUD 10
wait 1
expect_shown Arena/Mat
expect_layout
screenshot 04_table_top_placed
wait_until_usable Canvas/HUD/SkillBar/RangedButton 30
tap Canvas/HUD/SkillBar/RangedButton
wait 0.1
expect_layout
screenshot 05_move_chosen
tap Canvas/HUD/SettingsButton
wait_until_shown Canvas/SettingsPanel
expect_layout
screenshot 06_paused
tap Canvas/SettingsPanel/LeaveButton
wait_until_shown Canvas/SettingsPanel/ConfirmLeave
expect_layout
screenshot 07_leave_asked
tap Canvas/SettingsPanel/ConfirmLeave/LeaveButton
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PlayGame/SelectCombatButton 20
wait_until_hidden Canvas/LoadingView

# Life-size, outdoors, to the result.
tap Canvas/SelectCharPanel/CharacterInfo/PlayGame/SelectCombatButton
wait_until_usable Canvas/ARTypePanel/OutdoorButton
tap Canvas/ARTypePanel/OutdoorButton
wait_until_shown Canvas/DeployPanel 10
wait 0.5
expect_layout
screenshot 08_life_size_scanning
wait_until_usable Canvas/DeployPanel/DeployButton 30
# The outline of where the arena will stand fits the window, over a faint found plane.
expect_layout
screenshot 08_life_size_surface_found
tap Canvas/DeployPanel/DeployButton
wait_until_shown Canvas/HUD 10
wait 1
expect_layout
screenshot 09_life_size_placed
wait_until_usable Canvas/HUD/SkillBar/RangedButton 30
tap Canvas/HUD/SkillBar/RangedButton
wait_until_shown Canvas/HUD/RoundVerdict 30
wait 0.4
expect_layout
screenshot 10_round_decided
wait_until_usable Canvas/ResultPanel/ReturnButton 300
expect_layout
screenshot 11_result
