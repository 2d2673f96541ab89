# A recovery code shown on one phone and typed on a second moves the account there; on the
# second phone the account is then deleted after a confirmation, and the game starts over at
# the sign-in panel.
wait_until_usable Canvas/LoginPanel/AndroidLoginButton
tap Canvas/LoginPanel/AndroidLoginButton
wait_until_usable Canvas/LoginPanel/PlayButton
wait_until_hidden Canvas/LoadingView
tap Canvas/LoginPanel/PlayButton
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyForFree
tap Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyForFree
wait_until_shown Canvas/SelectCharPanel/CharacterInfo/PlayGame
wait_until_hidden Canvas/LoadingView

# The first phone shows its code.
tap Canvas/TopInfoMenu/SettingsButton
wait_until_usable Canvas/SettingsPanel/AccountBlock/AccountButton
screenshot 01_settings
tap Canvas/SettingsPanel/AccountBlock/AccountButton
wait_until_usable Canvas/SettingsPanel/AccountPage/ShowCodeButton
expect_text Canvas/SettingsPanel/AccountPage/CodeText ""
screenshot 02_account_page
tap Canvas/SettingsPanel/AccountPage/ShowCodeButton
wait_until_usable Canvas/SettingsPanel/AccountPage/ShowCodeButton
expect_text Canvas/SettingsPanel/AccountPage/ShowCodeButton/Text "SHOW A NEW CODE"
expect_text Canvas/SettingsPanel/AccountPage/StatusText "Write this code down. It moves your account to another phone, once. A new code replaces it."
remember Canvas/SettingsPanel/AccountPage/CodeText
screenshot 03_recovery_code

# A second phone: a new account of its own until the code is typed.
restart second-phone-0002
wait_until_usable Canvas/LoginPanel/AndroidLoginButton
tap Canvas/LoginPanel/AndroidLoginButton
wait_until_usable Canvas/LoginPanel/PlayButton
wait_until_hidden Canvas/LoadingView
tap Canvas/LoginPanel/PlayButton
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyForFree
screenshot 04_second_phone_new_account
tap Canvas/TopInfoMenu/SettingsButton
wait_until_usable Canvas/SettingsPanel/AccountBlock/AccountButton
tap Canvas/SettingsPanel/AccountBlock/AccountButton
wait_until_usable Canvas/SettingsPanel/AccountPage/CodeField
type Canvas/SettingsPanel/AccountPage/CodeField "AAAA-BBBB-CCCC-DDDD-EEEE-FFFF"
tap Canvas/SettingsPanel/AccountPage/UseCodeButton
wait_until_usable Canvas/SettingsPanel/AccountPage/UseCodeButton
expect_text Canvas/SettingsPanel/AccountPage/StatusText "That recovery code is not valid"
screenshot 05_wrong_code
restart second-phone-0002
wait_until_usable Canvas/LoginPanel/AndroidLoginButton
tap Canvas/LoginPanel/AndroidLoginButton
wait_until_usable Canvas/LoginPanel/PlayButton
wait_until_hidden Canvas/LoadingView
tap Canvas/LoginPanel/PlayButton
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyForFree
tap Canvas/TopInfoMenu/SettingsButton
wait_until_usable Canvas/SettingsPanel/AccountBlock/AccountButton
tap Canvas/SettingsPanel/AccountBlock/AccountButton
wait_until_usable Canvas/SettingsPanel/AccountPage/CodeField
type_remembered Canvas/SettingsPanel/AccountPage/CodeField
tap Canvas/SettingsPanel/AccountPage/KeepOtherButton
expect_text Canvas/SettingsPanel/AccountPage/KeepOtherButton/Text "OTHER PHONES: SIGN OUT"
screenshot 06_code_typed
tap Canvas/SettingsPanel/AccountPage/UseCodeButton
wait_until_usable Canvas/SettingsPanel/AccountPage/UseCodeButton
wait_until_hidden Canvas/LoadingView
expect_text Canvas/SettingsPanel/AccountPage/StatusText "Your account is on this phone now."
screenshot 07_account_recovered
tap Canvas/SettingsPanel/AccountPage/BackButton
tap Canvas/SettingsPanel/Frame/CloseButton
# The starter character the first phone claimed is owned here now.
wait_until_shown Canvas/SelectCharPanel/CharacterInfo/PlayGame
screenshot 08_recovered_menu

# Deleting asks first.
tap Canvas/TopInfoMenu/SettingsButton
wait_until_usable Canvas/SettingsPanel/AccountBlock/AccountButton
tap Canvas/SettingsPanel/AccountBlock/AccountButton
wait_until_usable Canvas/SettingsPanel/AccountPage/DeleteButton
tap Canvas/SettingsPanel/AccountPage/DeleteButton
wait_until_usable Canvas/SettingsPanel/AccountPage/ConfirmDelete/CancelButton
screenshot 09_delete_question
tap Canvas/SettingsPanel/AccountPage/ConfirmDelete/CancelButton
expect_hidden Canvas/SettingsPanel/AccountPage/ConfirmDelete
tap Canvas/SettingsPanel/AccountPage/DeleteButton
wait_until_usable Canvas/SettingsPanel/AccountPage/ConfirmDelete/ConfirmButton
tap Canvas/SettingsPanel/AccountPage/ConfirmDelete/ConfirmButton
wait_until_usable Canvas/LoginPanel/AndroidLoginButton
screenshot 10_deleted_back_at_sign_in
