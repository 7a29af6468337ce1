#include "util/error.h"

#include <gtest/gtest.h>

namespace util {
namespace {

const Error ErrNamed = Error::Fixed("Named failure");

TEST(Error, IdentityOfNamedAndOneOffFailures) {
  Error ok;
  EXPECT_FALSE(ok);
  EXPECT_TRUE(ok.ok());
  EXPECT_EQ(ok.Text(), "");
  EXPECT_TRUE(ok == Error());

  Error copy = ErrNamed;
  EXPECT_TRUE(copy);
  EXPECT_TRUE(copy == ErrNamed);
  EXPECT_EQ(copy.Text(), "Named failure");
  static const Error same_text = Error::Fixed("Named failure");  // named failures live for the whole run
  EXPECT_FALSE(same_text == ErrNamed);

  Error a = Error::New("disk full");
  Error b = Error::New("disk full");
  EXPECT_FALSE(a == b);
  Error kept = a;
  a = Error();  // the copy keeps the text alive
  EXPECT_EQ(kept.Text(), "disk full");
  EXPECT_FALSE(kept == ErrNamed);
  EXPECT_FALSE(kept == ok);
}

}  // namespace
}  // namespace util
