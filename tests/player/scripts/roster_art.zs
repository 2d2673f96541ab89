# The title's logo, and the roster's avatars beside the models they are drawn from: each
# character's round avatar in the carousel shows the figure the showcase turns above it. Run at
# several window sizes.
wait_until_usable Canvas/LoginPanel/AndroidLoginButton
expect_shown Canvas/LoginPanel/Logo
expect_layout
screenshot 01_logo
tap Canvas/LoginPanel/AndroidLoginButton
wait_until_usable Canvas/LoginPanel/PlayButton
wait_until_hidden Canvas/LoadingView
tap Canvas/LoginPanel/PlayButton
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyForFree
wait 1
expect_text Canvas/SelectCharPanel/CharacterInfo/NameLabel ZEPHONAR
screenshot 02_hero
tap Canvas/SelectCharPanel/CharSelectBar/Viewport/Content/GROMMEK
wait 1
expect_text Canvas/SelectCharPanel/CharacterInfo/NameLabel GROMMEK
expect_layout
screenshot 03_monster
tap Canvas/SelectCharPanel/CharSelectBar/Viewport/Content/VOLTARA
wait 1
expect_text Canvas/SelectCharPanel/CharacterInfo/NameLabel VOLTARA
screenshot 04_another
