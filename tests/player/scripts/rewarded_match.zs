# A rewarded match against the server: BATTLE on the card, the arena, rounds the server decides,
# the reward on the result panel and in the wallet header back in the menu. The test's title pays
# a lost match as much as a won one, so the checks hold whichever way the server's draws go.
wait_until_usable Canvas/LoginPanel/AndroidLoginButton
tap Canvas/LoginPanel/AndroidLoginButton
wait_until_usable Canvas/LoginPanel/PlayButton
wait_until_hidden Canvas/LoadingView
tap Canvas/LoginPanel/PlayButton
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyForFree
tap Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyForFree
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PlayGame/SelectRewardedButton
wait_until_hidden Canvas/LoadingView
expect_text Canvas/SelectCharPanel/CharacterInfo/PlayGame/SelectRewardedButton/Text BATTLE
expect_text Canvas/TopInfoMenu/CoinText 1000
screenshot 01_battle_on_the_card
tap Canvas/SelectCharPanel/CharacterInfo/PlayGame/SelectRewardedButton
wait_until_usable Canvas/ARTypePanel/IndoorButton
tap Canvas/ARTypePanel/IndoorButton
wait_until_usable Canvas/DeployPanel/DeployButton 30
tap Canvas/DeployPanel/DeployButton
wait_until_usable Canvas/HUD/SkillBar/SpecialButton 30
tap Canvas/HUD/SkillBar/SpecialButton
# The first round as the server decided it.
wait_until_shown Canvas/HUD/RoundVerdict 30
expect_text Canvas/HUD/RoundVerdict/PlayerMove SPECIAL
expect_hidden Canvas/HUD/WaitMark
screenshot 02_first_round_decided
wait_until_shown Canvas/ResultPanel 300
wait_until_usable Canvas/ResultPanel/ReturnButton 10
expect_text Canvas/ResultPanel/Reward "REWARD +50 CN"
screenshot 03_result_with_the_reward
tap Canvas/ResultPanel/ReturnButton
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PlayGame/SelectRewardedButton 30
wait_until_text Canvas/TopInfoMenu/CoinText 1050
screenshot 04_the_reward_in_the_header
