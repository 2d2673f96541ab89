# A table-top match from the menu to its result and back: the arena choice, the camera
# searching for a surface, the plane found, the fighters deployed, a move, the result.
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
screenshot 01_arena_choice
tap Canvas/ARTypePanel/IndoorButton
wait_until_shown Canvas/DeployPanel 10
wait 0.5
screenshot 02_scanning
# Nothing of the arena stands anywhere while the kit scans.
expect_hidden Arena/PlayerContainer
expect_hidden Arena/OpponentContainer
expect_hidden Arena/Mat
wait_until_usable Canvas/DeployPanel/DeployButton 30
expect_text Canvas/DeployPanel/Prompt "Surface found. Tap Deploy!"
screenshot 03_surface_found
# Only the preview marks the spot until the player deploys.
expect_hidden Arena/Mat
expect_hidden Arena/PlayerContainer
tap Canvas/DeployPanel/DeployButton
wait_until_shown Canvas/HUD 10
wait 1
screenshot 04_deployed
# Placed: the mat and the fighters on it, each on its shadow.
expect_shown Arena/Mat
expect_shown Arena/PlayerContainer/Shadow
expect_shown Arena/OpponentContainer/Shadow
wait_until_usable Canvas/HUD/SkillBar/RangedButton 30
tap Canvas/HUD/SkillBar/RangedButton
wait_until_usable Canvas/HUD/SettingsButton
tap Canvas/HUD/SettingsButton
wait_until_shown Canvas/SettingsPanel
screenshot 05_paused
tap Canvas/SettingsPanel/CloseButton
wait 1
screenshot 06_round
wait_until_shown Canvas/ResultPanel 300
wait 1
screenshot 07_result
wait_until_usable Canvas/ResultPanel/ReturnButton 20
tap Canvas/ResultPanel/ReturnButton
wait_until_shown Canvas/SelectCharPanel 20
wait_until_hidden Canvas/LoadingView
wait 1
expect_text Canvas/SelectCharPanel/CharacterInfo/NameLabel ZEPHONAR
screenshot 08_back_in_the_menu
