# A real-money purchase's life at the store, as a player meets it: a payment left pending while
# the game goes on, which then clears and is granted once; a purchase the store refunds, whose
# coins are gone at the next start; and a payment still pending when the store gives up on it
# three days later.
restart store-phone-0001
wait_until_usable Canvas/LoginPanel/AndroidLoginButton
tap Canvas/LoginPanel/AndroidLoginButton
wait_until_usable Canvas/LoginPanel/PlayButton
wait_until_hidden Canvas/LoadingView
tap Canvas/LoginPanel/PlayButton
wait_until_usable Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyForFree
tap Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyForFree
wait_until_shown Canvas/SelectCharPanel/CharacterInfo/PlayGame
wait_until_hidden Canvas/LoadingView

# The bank has not answered yet: the game says so, grants nothing and does not wait for it.
tap Canvas/TopInfoMenu/CoinShopButton
wait_until_usable Canvas/SelectCharPanel/ShopInfo/CoinMenu/COIN_PACK_S/Buy
store_next pending
tap Canvas/SelectCharPanel/ShopInfo/CoinMenu/COIN_PACK_S/Buy
wait_until_shown Canvas/LoadingView/PendingNotice
expect_text Canvas/TopInfoMenu/CoinText 1000
screenshot 01_payment_pending
tap Canvas/LoadingView/PendingNotice/DismissButton
wait_until_hidden Canvas/LoadingView
tap Canvas/TopInfoMenu/GemShopButton
wait_until_usable Canvas/SelectCharPanel/ShopInfo/GemMenu/GEM_PACK_S/Buy
store_next approve
tap Canvas/SelectCharPanel/ShopInfo/GemMenu/GEM_PACK_S/Buy
wait_until_text Canvas/TopInfoMenu/GemText 600
wait_until_hidden Canvas/LoadingView
expect_text Canvas/TopInfoMenu/CoinText 1000

# The payment clears: the coins come, once, and the confirmation names the coin pack (not the
# gem pack bought since).
store_pending approve
wait_until_text Canvas/PurchaseToast/Text "Pouch of Coins added"
expect_shown Canvas/PurchaseToast
wait_until_text Canvas/TopInfoMenu/CoinText 2000
wait_until_hidden Canvas/LoadingView
screenshot 02_payment_cleared

# The store refunds the coin pack and hands over its voided list; the next start shows the coins
# taken back, the gems kept, and says so.
store_refund
store_sweep
wait 1
restart store-phone-0001
wait_until_usable Canvas/LoginPanel/AndroidLoginButton
tap Canvas/LoginPanel/AndroidLoginButton
wait_until_usable Canvas/LoginPanel/PlayButton
wait_until_hidden Canvas/LoadingView
expect_shown Canvas/FeedbackBoard
expect_text Canvas/FeedbackBoard/Text "Since you last played, 1000 coins were taken back from your wallet: a store purchase was refunded."
screenshot 03_refund_told
tap Canvas/FeedbackBoard/CloseButton
tap Canvas/LoginPanel/PlayButton
wait_until_text Canvas/TopInfoMenu/CoinText 1000
expect_text Canvas/TopInfoMenu/GemText 600
screenshot 03_refunded

# Pending for three days of store time: the store cancels it and the player is told.
tap Canvas/TopInfoMenu/CoinShopButton
wait_until_usable Canvas/SelectCharPanel/ShopInfo/CoinMenu/COIN_PACK_S/Buy
store_next pending
tap Canvas/SelectCharPanel/ShopInfo/CoinMenu/COIN_PACK_S/Buy
wait_until_shown Canvas/LoadingView/PendingNotice
tap Canvas/LoadingView/PendingNotice/DismissButton
store_clock 73
wait_until_usable Canvas/FeedbackBoard/CloseButton
expect_text Canvas/FeedbackBoard/Text "COIN_PACK_S UserCancelled"
expect_text Canvas/TopInfoMenu/CoinText 1000
screenshot 04_pending_given_up
tap Canvas/FeedbackBoard/CloseButton
expect_hidden Canvas/FeedbackBoard
