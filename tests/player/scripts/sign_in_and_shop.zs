# Sign-in on a new phone, then the three ways to pay: the free starter character, a character
# bought with gems, and a coin pack bought with real money through the store's dialog (one
# purchase cancelled first, so the wallet must not move).
wait_until_usable Canvas/LoginPanel/AndroidLoginButton
screenshot 01_sign_in
tap Canvas/LoginPanel/AndroidLoginButton
wait_until_usable Canvas/LoginPanel/PlayButton
wait_until_hidden Canvas/LoadingView
screenshot 02_signed_in
tap Canvas/LoginPanel/PlayButton
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyForFree
wait 1
expect_text Canvas/SelectCharPanel/CharacterInfo/NameLabel ZEPHONAR
expect_text Canvas/TopInfoMenu/CoinText 1000
expect_text Canvas/TopInfoMenu/GemText 500
screenshot 03_select_character
tap Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyForFree
# A short confirmation names what was granted, with its picture, and sounds.
wait_until_text Canvas/PurchaseToast/Text "Zephonar unlocked"
expect_shown Canvas/PurchaseToast/Icon
expect_sound ui/purchase
wait_until_shown Canvas/SelectCharPanel/CharacterInfo/PlayGame
wait_until_hidden Canvas/LoadingView
screenshot 04_starter_claimed

# Grommek costs 300 gems.
tap Canvas/SelectCharPanel/RightArrow
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyWithGem
wait 1
expect_text Canvas/SelectCharPanel/CharacterInfo/NameLabel GROMMEK
expect_shown Canvas/SelectCharPanel/CharacterInfo/LockedIcon
expect_text Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyWithGem/Price 300
screenshot 05_locked_character
tap Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyWithGem
wait_until_text Canvas/PurchaseToast/Text "Grommek unlocked"
expect_sound ui/purchase
wait_until_shown Canvas/SelectCharPanel/CharacterInfo/PlayGame
wait_until_hidden Canvas/LoadingView
expect_hidden Canvas/SelectCharPanel/CharacterInfo/LockedIcon
expect_text Canvas/TopInfoMenu/GemText 200
screenshot 06_bought_with_gems

# The coin shop: a purchase cancelled in the store's dialog, then one approved.
tap Canvas/TopInfoMenu/CoinShopButton
wait_until_usable Canvas/SelectCharPanel/ShopInfo/CoinMenu/COIN_PACK_S/Buy
wait 1
expect_text Canvas/SelectCharPanel/ShopInfo/CoinMenu/COIN_PACK_S/Buy/Price ".99 USD"
screenshot 07_coin_shop
tap Canvas/SelectCharPanel/ShopInfo/CoinMenu/COIN_PACK_S/Buy
wait 0.5
screenshot 08_store_dialog
store_next cancel
wait_until_usable Canvas/FeedbackBoard/CloseButton
wait_until_hidden Canvas/LoadingView
expect_text Canvas/TopInfoMenu/CoinText 1000
expect_sound ui/error
screenshot 09_purchase_cancelled
tap Canvas/FeedbackBoard/CloseButton
expect_hidden Canvas/FeedbackBoard
wait_until_usable Canvas/SelectCharPanel/ShopInfo/CoinMenu/COIN_PACK_S/Buy
store_next approve
tap Canvas/SelectCharPanel/ShopInfo/CoinMenu/COIN_PACK_S/Buy
wait_until_text Canvas/TopInfoMenu/CoinText 2000
wait_until_hidden Canvas/LoadingView
screenshot 10_bought_with_money

# The gem shop and the settings panel.
tap Canvas/TopInfoMenu/GemShopButton
wait_until_shown Canvas/SelectCharPanel/ShopInfo/GemMenu
wait 1
screenshot 11_gem_shop
tap Canvas/TopInfoMenu/SettingsButton
wait_until_shown Canvas/SettingsPanel
screenshot 12_settings
tap Canvas/SettingsPanel/Frame/CloseButton
expect_hidden Canvas/SettingsPanel
