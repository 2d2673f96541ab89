# The photo scene as a studio: the character before what the phone's camera sees (a room with
# the character on the table, then the outdoors), the pose changed in the scene, and a photo
# taken: the shutter flashes and the photo's thumbnail shows with where it went. Run at several
# window sizes.
wait_until_usable Canvas/LoginPanel/AndroidLoginButton
tap Canvas/LoginPanel/AndroidLoginButton
wait_until_usable Canvas/LoginPanel/PlayButton
wait_until_hidden Canvas/LoadingView
tap Canvas/LoginPanel/PlayButton
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyForFree
tap Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyForFree
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PlayGame/PhotoModeButton
wait_until_hidden Canvas/LoadingView
tap Canvas/SelectCharPanel/CharacterInfo/PlayGame/PhotoModeButton
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PlayGame/SelectPhotoButton
tap Canvas/SelectCharPanel/CharacterInfo/PlayGame/SelectPhotoButton
wait_until_usable Canvas/Controls/BackButton 20
wait 0.5
expect_text Canvas/PoseNameLabel "Battle Stance"
expect_text Canvas/Controls/PlaceButton/Text OUTDOORS
expect_layout
screenshot 01_in_the_room

# Another pose, without going back to the menu.
tap Canvas/Controls/NextPoseButton
wait 0.2
expect_text Canvas/PoseNameLabel "Solar Salute"
expect_layout
screenshot 02_next_pose

tap Canvas/Controls/PlaceButton
wait 0.2
expect_text Canvas/Controls/PlaceButton/Text ROOM
expect_layout
screenshot 03_outdoors

tap Canvas/Controls/ShutterButton
wait_until_shown Canvas/LastPhoto
expect_shown Canvas/LastPhoto/Frame/Icon
expect_shown Canvas/LastPhoto/Text
expect_text Canvas/Confirmation/Text "Photo saved"
screenshot 04_shutter_flash
wait_until_hidden Canvas/Flash
expect_layout
screenshot 05_thumbnail
tap Canvas/Controls/BackButton
wait_until_shown Canvas/SelectCharPanel 20
