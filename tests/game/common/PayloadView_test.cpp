#include "game/common/PayloadView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

#include "game/common/CustomEvent.h"

using namespace game;

namespace {

// A completion: a success flag and, on failure, the message.
using Completion = PayloadView<bool, Maybe<std::string>>;

TEST(PayloadView, ChecksLengthAndEveryEntryTypeOnce)
{
    struct Case {
        const char* name;
        Payload payload;
        bool fits;
    };
    const Case cases[] = {
        {"flag alone", Payload{true}, true},
        {"flag and message", Payload{false, std::string("no")}, true},
        {"message as a C string", Payload{false, "no"}, false},
        {"flag as a number", Payload{1}, false},
        {"one entry too many", Payload{false, std::string("no"), 3}, false},
        {"no entries", Payload{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<bool>(Completion(&c.payload)), c.fits);
    }
    EXPECT_FALSE(Completion(nullptr)) << "an absent payload fits no layout";

    const Payload failed{false, std::string("no")};
    const Completion view(&failed);
    ASSERT_TRUE(view);
    EXPECT_FALSE(view.get<0>());
    ASSERT_NE(view.get<1>(), nullptr);
    EXPECT_EQ(*view.get<1>(), "no");
    const Payload passed{true};
    EXPECT_EQ(Completion(&passed).get<1>(), nullptr) << "a left-out entry reads as null";
}

TEST(PayloadView, APayloadPackedByItsLayoutIsReadAsPackedAndAnotherLayoutStillChecksIt)
{
    // Packed by the layout, a payload is read without asking its entries' types: every way it
    // can be laid out must still read back what was packed, a copy too.
    const Payload failed = Completion::Pack(false, std::string("no"));
    const Payload copy(failed);
    for (const Payload* p : {&failed, &copy}) {
        const Completion view(p);
        ASSERT_TRUE(view);
        EXPECT_FALSE(view.get<0>());
        ASSERT_NE(view.get<1>(), nullptr);
        EXPECT_EQ(*view.get<1>(), "no");
    }
    const Payload passed = Completion::Pack(true);
    ASSERT_TRUE(Completion(&passed));
    EXPECT_EQ(Completion(&passed).get<1>(), nullptr) << "a left-out entry reads as null";
    // Past the entries kept inside the payload itself.
    using Long = PayloadView<int, int, int, int, int, int, std::string, int>;
    const Payload longer = Long::Pack(1, 2, 3, 4, 5, 6, std::string("seventh"), 8);
    const Long all(&longer);
    ASSERT_TRUE(all);
    EXPECT_EQ(all.get<5>(), 6);
    EXPECT_EQ(all.get<6>(), "seventh");
    EXPECT_EQ(all.get<7>(), 8);
    // A view of another layout checks the payload as it checks one made by hand.
    EXPECT_FALSE((PayloadView<std::int32_t>(&passed)));
    EXPECT_FALSE((PayloadView<bool, std::string>(&passed))) << "the message left out is no string";
    EXPECT_TRUE((PayloadView<bool>(&passed)));
}

// A raiser of a channel with a layout; its raises are packed into the layout's types.
struct Raiser {
    static inline EventChannel<Raiser, std::int32_t, const std::string*> Data_Event;
    static void Raise(short number, std::string* text)
    {
        Data_Event.Raise([&] { return std::tuple(number, text); });
    }
};

struct Reader {
    int read = 0;
    std::int32_t number = 0;
    const std::string* text = nullptr;
    void Raiser_Data_Event(const Payload* obj)
    {
        const auto data = Raiser::Data_Event.Read(obj);
        if (!data) return;
        ++read;
        number = data.get<0>();
        text = data.get<1>();
    }
};

TEST(PayloadView, ARaiseIsPackedIntoTheChannelsLayout)
{
    Reader reader;
    const Connection connection = Raiser::Data_Event.Connect<&Reader::Raiser_Data_Event>(&reader);
    std::string text = "held";
    // A short and a pointer to mutable text are stored as the layout's int32 and const pointer,
    // so the reader's view fits.
    Raiser::Raise(7, &text);
    EXPECT_EQ(reader.read, 1);
    EXPECT_EQ(reader.number, 7);
    EXPECT_EQ(reader.text, &text);
}

} // namespace
