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
# Deploying whooshes, and the fight has its own theme under the music volume.
expect_sound sfx/deploy
expect_music music/combat_theme 0.7
# Placed: the mat and the fighters on it, each on its shadow.
expect_shown Arena/Mat
expect_shown Arena/PlayerContainer/Shadow
expect_shown Arena/OpponentContainer/Shadow
# The fighters' names are labels beside their portraits; MELEE starts chosen, ringed.
expect_text Canvas/HUD/PlayerInfo/Name Zephonar
expect_text Canvas/HUD/OpponentInfo/Name Grommek
expect_shown Canvas/HUD/SkillBar/MeleeButton/SelectedRing
wait_until_usable Canvas/HUD/SkillBar/RangedButton 30
tap Canvas/HUD/SkillBar/RangedButton
expect_sound ui/click
wait 0.1
expect_shown Canvas/HUD/SkillBar/RangedButton/SelectedRing
expect_hidden Canvas/HUD/SkillBar/MeleeButton/SelectedRing
screenshot 05_move_chosen
wait_until_usable Canvas/HUD/SettingsButton
tap Canvas/HUD/SettingsButton
wait_until_shown Canvas/SettingsPanel
expect_shown Canvas/SettingsPanel/LeaveButton
screenshot 06_paused
# Leaving asks first; staying goes back to the pause panel.
tap Canvas/SettingsPanel/LeaveButton
wait_until_shown Canvas/SettingsPanel/ConfirmLeave
expect_text Canvas/SettingsPanel/ConfirmLeave/Question "Leave the match?"
screenshot 07_leave_asked
tap Canvas/SettingsPanel/ConfirmLeave/StayButton
wait_until_hidden Canvas/SettingsPanel/ConfirmLeave
tap Canvas/SettingsPanel/CloseButton
# When the round is decided, both moves and the verdict show.
wait_until_shown Canvas/HUD/RoundVerdict 30
expect_text Canvas/HUD/RoundVerdict/PlayerMove RANGED
expect_shown Canvas/HUD/RoundVerdict/OpponentMove
# The countdown's last seconds tick, and the blow lands.
expect_sound sfx/countdown
expect_sound sfx/hit
wait 0.4
screenshot 08_round_decided
wait_until_hidden Canvas/HUD/RoundVerdict 10
wait_until_shown Canvas/ResultPanel 300
wait 1
expect_shown Canvas/ResultPanel/Score
screenshot 09_result
wait_until_usable Canvas/ResultPanel/ReturnButton 20
tap Canvas/ResultPanel/ReturnButton
wait_until_shown Canvas/SelectCharPanel 20
wait_until_hidden Canvas/LoadingView
wait 1
expect_text Canvas/SelectCharPanel/CharacterInfo/NameLabel ZEPHONAR
screenshot 10_back_in_the_menu
