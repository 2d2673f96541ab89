# Signed in to a title whose catalog sells nothing (run against a server serving an empty
# catalog): the store has nothing to offer and says so, and the strip offers no card, no lock
# and no way to play.
wait_until_usable Canvas/LoginPanel/AndroidLoginButton
tap Canvas/LoginPanel/AndroidLoginButton
wait_until_usable Canvas/LoginPanel/PlayButton
wait_until_hidden Canvas/LoadingView
tap Canvas/LoginPanel/PlayButton
wait_until_usable Canvas/FeedbackBoard/CloseButton
expect_text Canvas/FeedbackBoard/Text NoProductsAvailable
tap Canvas/FeedbackBoard/CloseButton
wait 1
expect_hidden Canvas/SelectCharPanel/CharacterInfo
expect_hidden Canvas/SelectCharPanel/CharacterInfo/LockedIcon
expect_hidden Canvas/SelectCharPanel/CharacterInfo/PlayGame
expect_hidden Canvas/SelectCharPanel/RightArrow
expect_layout
screenshot 01_nothing_to_play
