# Photo mode: the pose carousel, the photo scene on the chosen pose with the model in it, a
# photo taken with the shutter, and back.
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
wait_until_shown Canvas/SelectCharPanel/CharPoseSelectBar
wait 1
screenshot 01_pose_carousel
wait_until_usable Canvas/SelectCharPanel/CharPoseSelectBar/Viewport/Content/ZEPHONAR_POSE_3
tap Canvas/SelectCharPanel/CharPoseSelectBar/Viewport/Content/ZEPHONAR_POSE_3
wait 1
screenshot 02_pose_chosen
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PlayGame/SelectPhotoButton
tap Canvas/SelectCharPanel/CharacterInfo/PlayGame/SelectPhotoButton
wait_until_usable Canvas/Controls/BackButton 20
wait 1
expect_text Canvas/CharNameLabel ZEPHONAR
expect_text Canvas/PoseNameLabel "Skyward Leap"
screenshot 03_photo
tap Canvas/Controls/ShutterButton
wait_until_shown Canvas/Confirmation
expect_text Canvas/Confirmation/Text "Photo saved"
expect_shown Canvas/Controls/BackButton
screenshot 04_photo_saved
wait_until_hidden Canvas/Confirmation
tap Canvas/Controls/BackButton
wait_until_shown Canvas/SelectCharPanel 20
wait_until_hidden Canvas/LoadingView
wait 1
screenshot 05_back_in_the_menu
