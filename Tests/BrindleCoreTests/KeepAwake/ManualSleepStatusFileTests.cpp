/*
 * Checks ManualSleepStatusFile::parse, which reads a status text for a given process id and
 * current time, and the confirm checks on the ManualSleepAcknowledgement it returns. The accepted
 * form is six lines, each ending in a line feed: version 1, the pid, a timestamp, then three flags
 * of 0 or 1, at most 64 bytes in all.
 */
#include "BrindleCore/KeepAwake/ManualSleepAcknowledgement.h"

#include <gtest/gtest.h>

namespace {
constexpr std::int32_t pid = 4242;
// The clock value parse compares timestamps with; the 60 s and 61 s cases show a text is fresh for
// at most 60 seconds back and never ahead.
constexpr std::int64_t now = 1'000'000;
} // namespace

TEST(ManualSleepStatusFileTests, ReadsOnlyAFreshWellFormedStatusOfThisProcess) {
    struct Case {
        const char *name;
        QByteArray text;
        bool accepted;
    };
    // Pads the pid with leading zeros. The fixed parts take 21 bytes, so 43 zeros make 64 bytes,
    // which is accepted, and 44 make 65, which is refused.
    const auto withZeros = [](int zeros) { return "1\n" + QByteArray(zeros, '0') + "4242\n1000000\n1\n1\n1\n"; };
    const std::vector<Case> cases = {
        {"current", "1\n4242\n1000000\n1\n1\n1\n", true},
        {"60 s old", "1\n4242\n999940\n1\n1\n1\n", true},
        {"61 s old", "1\n4242\n999939\n1\n1\n1\n", false},
        {"one second ahead", "1\n4242\n1000001\n1\n1\n1\n", false},
        {"another process", "1\n4243\n1000000\n1\n1\n1\n", false},
        {"no final line feed", "1\n4242\n1000000\n1\n1\n1", false},
        {"version 2", "2\n4242\n1000000\n1\n1\n1\n", false},
        {"flag 2", "1\n4242\n1000000\n2\n1\n1\n", false},
        {"seven lines", "1\n4242\n1000000\n1\n1\n1\n1\n", false},
        {"signed pid", "1\n+4242\n1000000\n1\n1\n1\n", false},
        {"pid beyond 32 bits", "1\n4294971538\n1000000\n1\n1\n1\n", false},
        {"carriage returns", "1\r\n4242\r\n1000000\r\n1\r\n1\r\n1\r\n", false},
        {"64 bytes with leading zeros", withZeros(43), true},
        {"65 bytes", withZeros(44), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The byte count is printed on failure to tell the length cases apart.
        EXPECT_EQ(ManualSleepStatusFile::parse(c.text, pid, now).has_value(), c.accepted) << c.text.size();
    }
}

TEST(ManualSleepStatusFileTests, GivesTheFlagsAndConfirmsByDirection) {
    const auto ack = ManualSleepStatusFile::parse("1\n4242\n999990\n0\n1\n1\n", pid, now);
    ASSERT_TRUE(ack);
    // The timestamp and the three flags come back in file order.
    EXPECT_EQ(*ack, (ManualSleepAcknowledgement{999990, false, true, true}));

    const ManualSleepAcknowledgement on{100, true, true, true};
    // confirms needs the same timestamp and direction, and a false in either of the last two flags
    // also fails it.
    EXPECT_TRUE(on.confirms(100, true));
    EXPECT_FALSE(on.confirms(101, true));
    EXPECT_FALSE(on.confirms(100, false));
    EXPECT_FALSE((ManualSleepAcknowledgement{100, true, false, true}).confirms(100, true));
    EXPECT_FALSE((ManualSleepAcknowledgement{100, true, true, false}).confirms(100, true));
    // Another user still keeps the machine awake: this user's release is done all the same.
    EXPECT_TRUE(on.confirmsRelease(100));
    EXPECT_FALSE(on.confirmsRelease(101));
    // With all three flags false, the release isn't confirmed even at the matching timestamp.
    EXPECT_FALSE((ManualSleepAcknowledgement{100, false, false, false}).confirmsRelease(100));
}
