// A users list carrying numbers no 64-bit integer holds (2^63, 1e300, -1e19), read and
// sent back. This program's copy of the users reader and of the JSON reader and writer
// is built with the float-cast-overflow sanitizer, which stops the program at the first
// conversion of such a number to an integer: none may happen.

#include <gtest/gtest.h>

#include "admin/users/userslogic.h"
#include "foundation/data/tdmvsc.h"
#include "session/transport/jsonreader.h"

using namespace vsc;
using namespace vsc::admin;

TEST(UsersNumbers, NumbersBeyondAnyIntegerAreReadAndSentBackWithoutAConversion) {
    Tdmvsc dm;
    ClientDataSet& users = dm.CDSUsersInfo;
    const QByteArray meta = R"({"big":9223372036854775808,"huge":1e300,"low":-1e19,"list":[18446744073709551616,-9.3e18,7]})";
    const QByteArray list = R"([{"username":"ali","status":"active",
        "blimit":{"enabled":true,"quality":9223372036854775808,"stream":1e300},
        "tlimit":{"enabled":true,"conn":-1e19,"total":4294967296},"meta":)" + meta + "}]";
    ASSERT_TRUE(AddUserList(users, "10.0.0.1", list));
    ASSERT_TRUE(users.findKey({"10.0.0.1", "ali"}));
    // Integers the table cannot hold read as 0.
    for (const char* f : {"b_qual", "b_strm", "l_conn", "l_totl"})
        EXPECT_EQ(users.fieldByName(QString::fromLatin1(f)).asInteger(), 0) << f;

    const QString sent = UserContentText(users, "ali", false);
    EXPECT_TRUE(sent.contains(QString::fromLatin1(R"("meta":)" + meta))) << sent.toStdString();
    session::JsonIn in;
    ASSERT_TRUE(session::JsonIn::parse(sent, &in));
    const session::JsonIn m = in.object("meta");
    EXPECT_EQ(m.number("huge"), 1e300);
    EXPECT_EQ(m.int64("big"), 0);  // beyond qint64: reads as 0, never converted
    EXPECT_EQ(m.integer("low"), 0);
}
