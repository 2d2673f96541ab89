# The settings panel's sound: the music and effect volumes and mute change what plays at once,
# and a restart on the same phone keeps them.
wait_until_usable Canvas/LoginPanel/AndroidLoginButton
# The menu's theme loops from the start, under the music volume.
expect_music music/menu_theme 0.7
tap Canvas/LoginPanel/AndroidLoginButton
wait_until_usable Canvas/LoginPanel/PlayButton
wait_until_hidden Canvas/LoadingView
tap Canvas/LoginPanel/PlayButton
wait_until_usable Canvas/TopInfoMenu/SettingsButton
tap Canvas/TopInfoMenu/SettingsButton
wait_until_usable Canvas/SettingsPanel/Frame/SoundBlock/Music/Down
expect_text Canvas/SettingsPanel/Frame/AboutBlock/Version "Version 0.9.0"
tap Canvas/SettingsPanel/Frame/SoundBlock/Music/Down
tap Canvas/SettingsPanel/Frame/SoundBlock/Music/Down
expect_text Canvas/SettingsPanel/Frame/SoundBlock/Music/Value 50%
expect_music music/menu_theme 0.5
tap Canvas/SettingsPanel/Frame/SoundBlock/Effects/Down
expect_text Canvas/SettingsPanel/Frame/SoundBlock/Effects/Value 90%
screenshot 01_volumes_changed
tap Canvas/SettingsPanel/Frame/SoundBlock/MuteButton
expect_text Canvas/SettingsPanel/Frame/SoundBlock/MuteButton/Text UNMUTE
expect_text Canvas/SettingsPanel/Frame/SoundBlock/Music/Value MUTED
expect_text Canvas/SettingsPanel/Frame/SoundBlock/Effects/Value MUTED
expect_music music/menu_theme 0
screenshot 02_muted
tap Canvas/SettingsPanel/Frame/SoundBlock/MuteButton
expect_music music/menu_theme 0.5
tap Canvas/SettingsPanel/Frame/CloseButton
expect_sound ui/back

# The game started again (on another account): the settings live in the data folder.
restart second-start
wait_until_usable Canvas/LoginPanel/AndroidLoginButton
expect_music music/menu_theme 0.5
tap Canvas/LoginPanel/AndroidLoginButton
wait_until_usable Canvas/LoginPanel/PlayButton
wait_until_hidden Canvas/LoadingView
tap Canvas/LoginPanel/PlayButton
wait_until_usable Canvas/TopInfoMenu/SettingsButton
tap Canvas/TopInfoMenu/SettingsButton
wait_until_usable Canvas/SettingsPanel/Frame/SoundBlock/Music/Down
expect_text Canvas/SettingsPanel/Frame/SoundBlock/Music/Value 50%
expect_text Canvas/SettingsPanel/Frame/SoundBlock/Effects/Value 90%
expect_text Canvas/SettingsPanel/Frame/SoundBlock/MuteButton/Text MUTE
screenshot 03_kept_after_a_restart
