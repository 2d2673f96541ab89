# A first match as a new player meets it: the rules card over the scan, put away for good; the
# countdown's label; each round called ("ROUND N", then "FIGHT!"); and a rematch from the
# result, the same fighters in the same arena, without the rules card. Run at several window
# sizes.
# options: --seed 1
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

# Before the first countdown: which move beats which.
wait_until_hidden Canvas/HUD
wait_until_usable Canvas/DeployPanel/RulesCard/GotItButton
expect_text Canvas/DeployPanel/RulesCard/Title "HOW TO WIN A ROUND"
expect_layout
screenshot 01_rules_card
tap Canvas/DeployPanel/RulesCard/GotItButton
expect_hidden Canvas/DeployPanel/RulesCard
wait_until_usable Canvas/DeployPanel/DeployButton 30
tap Canvas/DeployPanel/DeployButton

# Each round is called as its countdown starts; the countdown says what it counts.
wait_until_text Canvas/HUD/Announcement "ROUND 1"
expect_shown Canvas/HUD/Announcement
expect_text Canvas/HUD/CountdownHint "PICK YOUR MOVE"
expect_layout
screenshot 02_round_called
wait_until_text Canvas/HUD/Announcement FIGHT!
expect_shown Canvas/HUD/Announcement
tap Canvas/HUD/SkillBar/RangedButton
wait_until_hidden Canvas/HUD/Announcement
wait_until_shown Canvas/HUD/RoundVerdict 30
wait_until_text Canvas/HUD/Announcement "ROUND 2"
expect_shown Canvas/HUD/Announcement

# The result offers the same match again beside the way back.
wait_until_shown Canvas/ResultPanel 300
wait_until_usable Canvas/ResultPanel/RematchButton
expect_shown Canvas/ResultPanel/ReturnButton
expect_layout
screenshot 03_result_with_rematch
tap Canvas/ResultPanel/RematchButton
wait_until_usable Canvas/DeployPanel/DeployButton 30
expect_hidden Canvas/DeployPanel/RulesCard
expect_text Canvas/HUD/PlayerInfo/Name Zephonar
expect_text Canvas/HUD/OpponentInfo/Name Grommek
screenshot 04_rematch_scanning
tap Canvas/DeployPanel/DeployButton
wait_until_text Canvas/HUD/Announcement "ROUND 1"
