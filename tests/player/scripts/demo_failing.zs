# A check that can't hold: the run must stop here and say so.
wait 0.2
expect_text Canvas/Status Signed in
tap Canvas/FrontButton
