# A match's blows have weight: the countdown leaves once a round is decided; the fighter hit
# flashes and its lost hit point rises over its head; a melee winner lunges at the loser; the
# knocked-out fighter lies in view on the result screen. Every screen is checked for models
# over texts and models leaving the window. Run at several window sizes.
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
wait_until_usable Canvas/DeployPanel/RulesCard/GotItButton
tap Canvas/DeployPanel/RulesCard/GotItButton
wait_until_usable Canvas/DeployPanel/DeployButton 30
tap Canvas/DeployPanel/DeployButton

# With this seed the player's RANGED wins the first round: the projectile lands on the
# opponent, which flashes and loses its point.
wait_until_text Canvas/HUD/Announcement FIGHT!
tap Canvas/HUD/SkillBar/RangedButton
wait_until_shown Canvas/HUD/RoundVerdict 30
expect_hidden Canvas/HUD/RoundCounter
expect_hidden Canvas/HUD/CountdownHint
wait_until_shown Canvas/HUD/OpponentDamage 3
expect_text Canvas/HUD/OpponentDamage -1
expect_hidden Canvas/HUD/PlayerDamage
expect_layout
screenshot 01_hit_shows_the_lost_point
wait_until_shown Canvas/HUD/RoundCounter 5

# The third round goes to the opponent's MELEE: it lunges at the player's fighter.
wait_until_text Canvas/HUD/Announcement "ROUND 3"
wait_until_shown Canvas/HUD/RoundVerdict 30
wait_until_shown Canvas/HUD/PlayerDamage 1
expect_layout
screenshot 02_melee_lunge_lands

# The result: the knocked-out fighter lies whole in the window, between the ribbon and the rounds.
wait_until_usable Canvas/ResultPanel/ReturnButton 300
expect_hidden Canvas/HUD/RoundCounter
expect_layout
screenshot 03_knocked_out_in_view
