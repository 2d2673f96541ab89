# The game's servers can't be reached: a failed sign-in says so over the sign-in panel, which
# keeps its sign-in button, and offers to try again; trying again fails the same way while they
# stay out of reach. Run at several window sizes.
# options: --backend http://127.0.0.1:9
wait_until_usable Canvas/LoginPanel/AndroidLoginButton
tap Canvas/LoginPanel/AndroidLoginButton
wait_until_shown Canvas/LoginPanel/SignInNotice
expect_text Canvas/LoginPanel/SignInNotice/Text "Could not reach the game's servers. Check your connection and try again."
expect_shown Canvas/LoginPanel/AndroidLoginButton
expect_hidden Canvas/LoginPanel/PlayButton
wait_until_hidden Canvas/LoadingView
expect_layout
screenshot 01_servers_unreachable
tap Canvas/LoginPanel/SignInNotice/TryAgainButton
expect_hidden Canvas/LoginPanel/SignInNotice
wait_until_shown Canvas/LoginPanel/SignInNotice
wait_until_hidden Canvas/LoadingView
expect_shown Canvas/LoginPanel/AndroidLoginButton
screenshot 02_still_unreachable
