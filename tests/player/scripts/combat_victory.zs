# A won match (the seed decides the opponent's moves): the winner's ribbon and the rounds.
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
wait_until_usable Canvas/ARTypePanel/OutdoorButton
tap Canvas/ARTypePanel/OutdoorButton
wait_until_usable Canvas/DeployPanel/DeployButton 30
tap Canvas/DeployPanel/DeployButton
wait_until_usable Canvas/HUD/SkillBar/RangedButton 30
tap Canvas/HUD/SkillBar/RangedButton
# The first round: both moves and who won it.
wait_until_shown Canvas/HUD/RoundVerdict 30
expect_text Canvas/HUD/RoundVerdict/PlayerMove RANGED
expect_text Canvas/HUD/RoundVerdict/Relation beats
expect_text Canvas/HUD/RoundVerdict/OpponentMove SPECIAL
expect_text Canvas/HUD/RoundVerdict/Verdict "ROUND WON"
screenshot 01_first_round_won
wait_until_hidden Canvas/HUD/RoundVerdict 10
expect_sound sfx/round_win
wait_until_shown Canvas/ResultPanel 300
wait 1
expect_shown Canvas/ResultPanel/VictoryIcon
expect_hidden Canvas/ResultPanel/DefeatIcon
expect_text Canvas/ResultPanel/VictoryIcon/Text VICTORY
expect_text Canvas/ResultPanel/Score "Rounds won: 4   Rounds lost: 2"
# Two rounds were lost on the way, and the last won.
expect_sound sfx/round_lose
expect_sound sfx/round_win
screenshot 02_victory
