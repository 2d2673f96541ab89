# Leaving a match from the pause panel: the question, then back in the menu.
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
tap Canvas/ARTypePanel/IndoorButton
wait_until_usable Canvas/DeployPanel/DeployButton 30
tap Canvas/DeployPanel/DeployButton
wait_until_usable Canvas/HUD/SettingsButton 10
wait 1
tap Canvas/HUD/SettingsButton
wait_until_shown Canvas/SettingsPanel
tap Canvas/SettingsPanel/LeaveButton
wait_until_shown Canvas/SettingsPanel/ConfirmLeave
screenshot 01_leave_asked
tap Canvas/SettingsPanel/ConfirmLeave/LeaveButton
wait_until_shown Canvas/SelectCharPanel 20
wait_until_hidden Canvas/LoadingView
wait 1
expect_text Canvas/SelectCharPanel/CharacterInfo/NameLabel ZEPHONAR
screenshot 02_back_in_the_menu
