# Every screen of the menu and the photo scene, each checked for a layout a player would notice
# (nothing leaves the window, no text over another) and pictured. Run at several window sizes.
wait_until_usable Canvas/LoginPanel/AndroidLoginButton
expect_layout
screenshot 01_sign_in
tap Canvas/LoginPanel/AndroidLoginButton
wait_until_usable Canvas/LoginPanel/PlayButton
wait_until_hidden Canvas/LoadingView
expect_layout
screenshot 02_signed_in
tap Canvas/LoginPanel/PlayButton
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyForFree
wait 1
expect_shown Canvas/SelectCharPanel/CharacterInfo/LockedIcon
expect_layout
screenshot 03_locked_starter

# The starter, unlocked: the confirmation names it, then the play controls.
tap Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyForFree
wait_until_shown Canvas/PurchaseToast
wait_until_hidden Canvas/LoadingView
expect_text Canvas/PurchaseToast/Text "Zephonar unlocked"
expect_layout
screenshot 04_unlocked
wait_until_hidden Canvas/PurchaseToast
expect_shown Canvas/SelectCharPanel/CharacterInfo/PlayGame
# The mode tabs say which carousel is up.
expect_shown Canvas/SelectCharPanel/CharacterInfo/PlayGame/CombatModeButton/Selected
expect_hidden Canvas/SelectCharPanel/CharacterInfo/PlayGame/PhotoModeButton/Selected
expect_layout
screenshot 05_owned_card
# A finger held on a button pushes it in.
hold Canvas/SelectCharPanel/CharacterInfo/PlayGame/SelectCombatButton
screenshot 05_fight_held
release
tap Canvas/SelectCharPanel/CharacterInfo/PlayGame/PhotoModeButton
wait 1
expect_shown Canvas/SelectCharPanel/CharacterInfo/PlayGame/PhotoModeButton/Selected
expect_hidden Canvas/SelectCharPanel/CharacterInfo/PlayGame/CombatModeButton/Selected
expect_layout
screenshot 06_pose_carousel
tap Canvas/SelectCharPanel/CharacterInfo/PlayGame/CombatModeButton

# A character priced in gems, with the gem beside its price.
tap Canvas/SelectCharPanel/RightArrow
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyWithGem
wait 1
expect_shown Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyWithGem/Currency
expect_layout
screenshot 07_priced_in_gems

# A character the coins don't reach: the service's refusal, worded for a player.
tap Canvas/SelectCharPanel/CharSelectBar/Viewport/Content/VOLTARA
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyWithCoin
wait 1
tap Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyWithCoin
wait_until_usable Canvas/FeedbackBoard/CloseButton
wait_until_hidden Canvas/LoadingView
expect_text Canvas/FeedbackBoard/Text "Not enough coins: this costs 1500, you have 1000."
expect_sound ui/error
# The refusal offers the coin shop beside its own button.
expect_text Canvas/FeedbackBoard/OfferButton/Text "GET COINS"
expect_layout
screenshot 08_not_enough_coins
tap Canvas/FeedbackBoard/OfferButton
expect_hidden Canvas/FeedbackBoard
wait_until_shown Canvas/SelectCharPanel/ShopInfo/CoinMenu
expect_layout
screenshot 08_coin_shop_offered
tap Canvas/SelectCharPanel/CharSelectBar/Viewport/Content/VOLTARA
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyWithCoin

# The three shops: only the slots the catalog fills, the bundles' third hidden.
tap Canvas/SelectCharPanel/CharSelectBar/Viewport/Content/BUNDLE
wait_until_shown Canvas/SelectCharPanel/ShopInfo/BundleMenu
wait 1
expect_shown Canvas/SelectCharPanel/ShopInfo/BundleMenu/BUNDLE_HERO
# A bundle shows all it holds: the starter bundle's gems beside its coins.
expect_text Canvas/SelectCharPanel/ShopInfo/BundleMenu/BUNDLE_STARTER/Contents "+ 200 GEMS"
expect_hidden Canvas/SelectCharPanel/ShopInfo/BundleMenu/Slot2
expect_layout
screenshot 08_bundle_shop
tap Canvas/TopInfoMenu/CoinShopButton
wait_until_usable Canvas/SelectCharPanel/ShopInfo/CoinMenu/COIN_PACK_S/Buy
wait 1
expect_layout
screenshot 08_coin_shop
tap Canvas/TopInfoMenu/GemShopButton
wait_until_shown Canvas/SelectCharPanel/ShopInfo/GemMenu
wait 1
expect_layout
screenshot 09_gem_shop

# A store purchase left pending says so, and the player goes on.
store_next pending
tap Canvas/SelectCharPanel/ShopInfo/GemMenu/GEM_PACK_S/Buy
wait_until_usable Canvas/LoadingView/PendingNotice/DismissButton
expect_layout
screenshot 10_purchase_pending
tap Canvas/LoadingView/PendingNotice/DismissButton
expect_hidden Canvas/LoadingView

# A failed purchase on the feedback board.
tap Canvas/TopInfoMenu/CoinShopButton
wait_until_usable Canvas/SelectCharPanel/ShopInfo/CoinMenu/COIN_PACK_S/Buy
wait 1
store_next cancel
tap Canvas/SelectCharPanel/ShopInfo/CoinMenu/COIN_PACK_S/Buy
wait_until_usable Canvas/FeedbackBoard/CloseButton
wait_until_hidden Canvas/LoadingView
expect_layout
screenshot 11_feedback_board
tap Canvas/FeedbackBoard/CloseButton

# Settings over a dimmed menu, and the account page.
tap Canvas/TopInfoMenu/SettingsButton
wait_until_shown Canvas/SettingsPanel
expect_layout
screenshot 12_settings
tap Canvas/SettingsPanel/AccountBlock/AccountButton
wait_until_usable Canvas/SettingsPanel/AccountPage/ShowCodeButton
expect_layout
screenshot 12_account_page
tap Canvas/SettingsPanel/AccountPage/BackButton
tap Canvas/SettingsPanel/Frame/CloseButton

# The arena choice, and back.
tap Canvas/SelectCharPanel/CharSelectBar/Viewport/Content/ZEPHONAR
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PlayGame/SelectCombatButton
wait 1
tap Canvas/SelectCharPanel/CharacterInfo/PlayGame/SelectCombatButton
wait_until_shown Canvas/ARTypePanel
expect_layout
screenshot 13_arena_choice
tap Canvas/ARTypePanel/BackButton
expect_sound ui/back
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PlayGame/SelectPhotoButton

# A header shop button on the arena choice: the strip and the card go to the coin shop together,
# and back on the character the play controls are its own.
tap Canvas/SelectCharPanel/CharacterInfo/PlayGame/SelectCombatButton
wait_until_shown Canvas/ARTypePanel
tap Canvas/TopInfoMenu/CoinShopButton
wait_until_shown Canvas/SelectCharPanel/ShopInfo/CoinMenu
wait 1
expect_hidden Canvas/ARTypePanel
expect_hidden Canvas/SelectCharPanel/CharacterInfo
expect_layout
screenshot 13_coin_shop_from_the_arena_choice
tap Canvas/SelectCharPanel/CharSelectBar/Viewport/Content/ZEPHONAR
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PlayGame/SelectPhotoButton
wait 1
expect_text Canvas/SelectCharPanel/CharacterInfo/NameLabel ZEPHONAR

# The photo scene, and a photo taken.
tap Canvas/SelectCharPanel/CharacterInfo/PlayGame/SelectPhotoButton
wait_until_usable Canvas/Controls/ShutterButton 20
wait 1
expect_layout
screenshot 14_photo
tap Canvas/Controls/ShutterButton
wait_until_shown Canvas/Confirmation
expect_text Canvas/Confirmation/Text "Photo saved"
expect_layout
screenshot 15_photo_saved
