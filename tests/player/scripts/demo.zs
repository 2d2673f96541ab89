# The host's demo scene played through off-screen: taps, a drag, the store dialog, checks.
expect_text Canvas/Status Ready
screenshot demo_start
tap Canvas/FrontButton
expect_text Canvas/Status Front tapped
tap Canvas/BackButton
expect_text Canvas/Status Back tapped
drag Canvas/Strip -250 0
wait 1
expect_shown Canvas/Strip/Content/Tile7
expect_hidden Canvas/Toast
screenshot demo_scrolled
