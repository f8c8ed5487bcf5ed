/*
 * Tests the sleep lease record and the policy that acts on leases. A lease encodes as seven
 * line-feed-terminated decimal lines, a version then six fields, and decoding accepts only that
 * strict form, up to 160 bytes, within each field's integer range and with the restore flag off.
 * isValid checks a lease against a given time and its own window; the policy asks an owner check
 * only about leases that pass isValid, then decides from the accepted leases and whether a journal
 * exists whether to turn keep-awake on, off, or leave it unchanged.
 */
#include "BrindleCore/SleepLease/TaskSleepLease.h"
#include "BrindleCore/SleepLease/TaskSleepLeasePolicy.h"

#include <gtest/gtest.h>
#include <limits>

namespace {
// Fields in order are uid, pid, scannedAt, expiresAt, the running flag and the restore flag,
// matching the encoded lines after the version line.
const TaskSleepLease example{501, 4242, 1000, 1060, true, false};

// The default window runs from 100 to 160, exactly 60 seconds.
TaskSleepLease lease(std::uint32_t uid, bool running, std::int64_t scannedAt = 100, std::int64_t expiresAt = 160) {
    return TaskSleepLease{uid, 4242, scannedAt, expiresAt, running, false};
}
} // namespace

TEST(TaskSleepLeaseTests, EncodesTheExampleInTwentyFiveBytesAndDecodesItBack) {
    const QByteArray bytes = example.encoded();
    // The byte count adds up as 2 for the version line, then 4, 5, 5, 5, 2 and 2 for the fields:
    // 25.
    EXPECT_EQ(bytes, QByteArray("1\n501\n4242\n1000\n1060\n1\n0\n"));
    EXPECT_EQ(bytes.size(), 25);
    EXPECT_EQ(TaskSleepLease::decode(bytes), example);

    const TaskSleepLease widest{std::numeric_limits<std::uint32_t>::max(),
                                std::numeric_limits<std::int32_t>::max(),
                                std::numeric_limits<std::int64_t>::max(),
                                std::numeric_limits<std::int64_t>::max(),
                                false,
                                false};
    // The widest fields take 11, 11, 20 and 20 bytes with their line feeds; with 2 bytes each for
    // the version line and both flags that makes 68.
    EXPECT_EQ(widest.encoded().size(), 68);
    EXPECT_EQ(TaskSleepLease::decode(widest.encoded()), widest);

    // The encoder writes what it is given; the reader refuses a true restore flag.
    TaskSleepLease restoring = example;
    restoring.restoreSleepDisabled = true;
    EXPECT_EQ(restoring.encoded(), QByteArray("1\n501\n4242\n1000\n1060\n1\n1\n"));
    // The encoder writes the restore flag as 1, but decode refuses it, so such a lease never
    // round-trips.
    EXPECT_EQ(TaskSleepLease::decode(restoring.encoded()), std::nullopt);
}

TEST(TaskSleepLeaseTests, DecodesOnlyTheStrictSevenLineForm) {
    struct Case {
        const char *name;
        QByteArray bytes;
        std::optional<TaskSleepLease> lease;
    };
    // Leading zeros are accepted on every line but the version line; any value beyond its field's
    // type, a sign, a space, a carriage return, a non-ASCII digit, a NUL, or a missing or extra
    // line makes decoding fail.
    const Case cases[] = {
        {"leading zeros on lines 2 to 7", "1\n0501\n04242\n01000\n001060\n01\n00\n", example},
        {"release", "1\n501\n4242\n1000\n1060\n0\n0\n", TaskSleepLease{501, 4242, 1000, 1060, false, false}},
        {"uid 0 and pid 1 still decode", "1\n0\n1\n5\n1\n1\n0\n", TaskSleepLease{0, 1, 5, 1, true, false}},
        {"largest uid and pid", "1\n4294967295\n2147483647\n0\n0\n0\n0\n",
         TaskSleepLease{4294967295u, 2147483647, 0, 0, false, false}},
        {"no final line feed", "1\n501\n4242\n1000\n1060\n1\n0", std::nullopt},
        {"one more empty line", "1\n501\n4242\n1000\n1060\n1\n0\n\n", std::nullopt},
        {"an eighth line", "1\n501\n4242\n1000\n1060\n1\n0\n7\n", std::nullopt},
        {"six lines", "1\n501\n4242\n1000\n1060\n1\n", std::nullopt},
        {"CRLF line ends", "1\r\n501\r\n4242\r\n1000\r\n1060\r\n1\r\n0\r\n", std::nullopt},
        {"blank line inside", "1\n501\n\n1000\n1060\n1\n0\n", std::nullopt},
        {"leading blank line", "\n1\n501\n4242\n1000\n1060\n1\n0\n", std::nullopt},
        {"empty", "", std::nullopt},
        {"version 01", "01\n501\n4242\n1000\n1060\n1\n0\n", std::nullopt},
        {"version 2", "2\n501\n4242\n1000\n1060\n1\n0\n", std::nullopt},
        {"uid 4294967296", "1\n4294967296\n4242\n1000\n1060\n1\n0\n", std::nullopt},
        {"pid 2147483648", "1\n501\n2147483648\n1000\n1060\n1\n0\n", std::nullopt},
        {"scannedAt 2^63", "1\n501\n4242\n9223372036854775808\n1060\n1\n0\n", std::nullopt},
        {"expiresAt 2^64", "1\n501\n4242\n1000\n18446744073709551616\n1\n0\n", std::nullopt},
        {"flag 2", "1\n501\n4242\n1000\n1060\n2\n0\n", std::nullopt},
        {"flag too large for 64 bits", "1\n501\n4242\n1000\n1060\n99999999999999999999\n0\n", std::nullopt},
        {"restore flag 1", "1\n501\n4242\n1000\n1060\n1\n1\n", std::nullopt},
        {"minus sign", "1\n-501\n4242\n1000\n1060\n1\n0\n", std::nullopt},
        {"plus sign", "1\n+501\n4242\n1000\n1060\n1\n0\n", std::nullopt},
        {"space", "1\n501 \n4242\n1000\n1060\n1\n0\n", std::nullopt},
        {"fullwidth digit", "1\n50\xef\xbc\x91\n4242\n1000\n1060\n1\n0\n", std::nullopt},
        {"invalid UTF-8", "1\n501\xff\n4242\n1000\n1060\n1\n0\n", std::nullopt},
        {"NUL byte", QByteArray("1\n501\n4242\n1000\n1060\n1\n0\n\0", 26), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TaskSleepLease::decode(c.bytes), c.lease);
    }
}

TEST(TaskSleepLeaseTests, RefusesAnyFileOverOneHundredSixtyBytes) {
    const QByteArray tail = "501\n4242\n1000\n1060\n1\n0\n";
    // The tail is 23 bytes, so 135 zeros padding the uid make exactly 160 bytes; leading zeros
    // keep the value 501, so this decodes to the example.
    const QByteArray exact = "1\n" + QByteArray(160 - 2 - tail.size(), '0') + tail;
    ASSERT_EQ(exact.size(), 160);
    EXPECT_EQ(TaskSleepLease::decode(exact), example);
    // One more zero gives 161 bytes; only the length differs, and decoding fails on it alone.
    const QByteArray over = "1\n" + QByteArray(161 - 2 - tail.size(), '0') + tail;
    ASSERT_EQ(over.size(), 161);
    EXPECT_EQ(TaskSleepLease::decode(over), std::nullopt);
}

TEST(TaskSleepLeaseTests, IsValidOnlyInsideItsWindowOfAtMostSixtySeconds) {
    struct Case {
        const char *name;
        TaskSleepLease lease;
        std::int64_t now;
        bool valid;
    };
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    // The window is inclusive at both ends; a window over 60 seconds fails even inside it, as do
    // uid 0, pid 1 or below and a set restore flag, while a lease with running false stays valid.
    // A window from the smallest to the largest 64-bit value fails, while one ending at the
    // largest value is valid at that value.
    const Case cases[] = {
        {"first second", lease(501, true), 100, true},
        {"last second", lease(501, true), 160, true},
        {"before it was written", lease(501, true), 99, false},
        {"after it expired", lease(501, true), 161, false},
        {"61 s window, start", lease(501, true, 100, 161), 100, false},
        {"61 s window, middle", lease(501, true, 100, 161), 130, false},
        {"expires before written", lease(501, true, 100, 90), 95, false},
        {"uid 0", lease(0, true), 120, false},
        {"pid 1", TaskSleepLease{501, 1, 100, 160, true, false}, 120, false},
        {"pid 2", TaskSleepLease{501, 2, 100, 160, true, false}, 120, true},
        {"negative pid", TaskSleepLease{501, -5, 100, 160, true, false}, 120, false},
        {"restore flag", TaskSleepLease{501, 4242, 100, 160, true, true}, 120, false},
        {"release is valid too", lease(501, false), 120, true},
        {"window overflows", lease(501, true, min, max), 0, false},
        {"at the end of time", lease(501, true, max - 60, max), max, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lease.isValid(c.now), c.valid);
    }
}

TEST(TaskSleepLeasePolicyTests, AsksTheOwnerOnlyOfStaticallyValidLeasesInOrder) {
    const QList<TaskSleepLease> leases = {lease(501, true), lease(0, true),           lease(502, false),
                                          lease(503, true), lease(504, true, 10, 20), lease(505, false)};
    QList<std::uint32_t> asked;
    // The owner check is asked only about leases that pass isValid at 120, in input order: uid 0
    // and the lease that expired at 20 are skipped, 503 is asked but refused, and the accepted
    // leases keep their order.
    const auto accepted = TaskSleepLeasePolicy::validatedLeases(leases, 120, [&](const TaskSleepLease &l) {
        asked.append(l.uid);
        return l.uid != 503;
    });
    EXPECT_EQ(asked, (QList<std::uint32_t>{501, 502, 503, 505}));
    EXPECT_EQ(accepted, (QList<TaskSleepLease>{lease(501, true), lease(502, false), lease(505, false)}));
}

TEST(TaskSleepLeasePolicyTests, DecidesFromTheLeasesAndTheJournal) {
    using D = TaskSleepLeaseDecision;
    struct Case {
        const char *name;
        QList<TaskSleepLease> leases;
        bool hasJournal;
        D decision;
    };
    // No leases and no journal changes nothing; any running lease turns keep-awake on; otherwise,
    // a journal or only releases turn it off.
    const Case cases[] = {
        {"nothing", {}, false, D::noChange()},
        {"only a journal", {}, true, D::setSleepDisabled(false)},
        {"all release", {lease(501, false), lease(502, false)}, false, D::setSleepDisabled(false)},
        {"all release, journal", {lease(501, false)}, true, D::setSleepDisabled(false)},
        {"one wants keep-awake", {lease(501, false), lease(502, true)}, false, D::setSleepDisabled(true)},
        {"keep-awake with journal", {lease(501, true)}, true, D::setSleepDisabled(true)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TaskSleepLeasePolicy::decision(c.leases, c.hasJournal), c.decision);
    }
    EXPECT_NE(D::setSleepDisabled(true), D::setSleepDisabled(false));
    EXPECT_NE(D::setSleepDisabled(false), D::noChange());
    // A no-change decision compares equal whatever its flag holds, so the flag counts only for the
    // other kind.
    EXPECT_EQ((D{D::Kind::noChange, true}), D::noChange());
}
