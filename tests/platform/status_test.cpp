/*
 * Exercises the Status value that carries the outcome of an operation: its kind, what it
 * concerned, a message, the system's error number and a DOS code. The tests build statuses by
 * default, from an errno and by explicit failure, then change them and check which parts stay.
 * ToString joins the subject and the message with a colon.
 */
#include "platform/status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

TEST(Status, DefaultIsSuccessWithNoText) {
    Status status;
    EXPECT_TRUE(status.IsOk());
    EXPECT_TRUE(static_cast<bool>(status));
    EXPECT_EQ(status.Message(), "");
    EXPECT_EQ(status.ToString(), "");
    EXPECT_EQ(status.DosCode(), 0);
}

TEST(Status, ErrnoGivesKindAndSystemText) {
    const struct {
        int Error;
        Status::Kind Kind;
    } cases[] = {
        {ENOENT, Status::Kind::kNotFound},    {ENOTDIR, Status::Kind::kNotFound},
        {EEXIST, Status::Kind::kExists},      {EACCES, Status::Kind::kAccessDenied},
        {EROFS, Status::Kind::kAccessDenied}, {ENOSPC, Status::Kind::kNoSpace},
        {EFBIG, Status::Kind::kNoSpace},      {EAGAIN, Status::Kind::kBusy},
        {EISDIR, Status::Kind::kNotRegular},  {ENAMETOOLONG, Status::Kind::kTooLong},
        {EIO, Status::Kind::kFailed},         {0, Status::Kind::kFailed},
    };
    for (const auto& c : cases) {
        Status status = Status::FromErrno(c.Error, "/x/y");
        // Holds for the row with error 0 too: FromErrno reports a failure even when errno was not
        // set.
        EXPECT_FALSE(status.IsOk()) << c.Error;
        EXPECT_EQ(status.GetKind(), c.Kind) << c.Error;
        // The number is kept beside the kind, so ENOENT and ENOTDIR can still be told apart though
        // both are kNotFound.
        EXPECT_EQ(status.SystemError(), c.Error);
        EXPECT_FALSE(status.Message().empty()) << c.Error;
    }
    Status full = Status::FromErrno(ENOSPC, "/x/y");
    EXPECT_EQ(full.ToString(), std::string("/x/y: ") + std::strerror(ENOSPC));
    // A new message keeps what the failure was.
    full.WithMessage("cannot write: disk full").WithDosCode(5);
    // Only the system's text was replaced; the path stays in front, and the DOS code does not show
    // in the text.
    EXPECT_EQ(full.ToString(), "/x/y: cannot write: disk full");
    EXPECT_EQ(full.GetKind(), Status::Kind::kNoSpace);
    EXPECT_EQ(full.SystemError(), ENOSPC);
    EXPECT_EQ(full.DosCode(), 5);
    // Folding moves the path into the message, so a later ToString has no subject left to put in
    // front.
    full.FoldWhat();
    EXPECT_EQ(full.What(), "");
    EXPECT_EQ(full.Message(), "/x/y: cannot write: disk full");
    EXPECT_EQ(full.SystemError(), ENOSPC);
    // Folding a success must not turn it into a failure.
    EXPECT_TRUE(Status().FoldWhat().IsOk());
}

TEST(Status, FailureKeepsItsMessageAndDosCode) {
    Status status = Status::Failure(Status::Kind::kDamaged, "A:\\X.EX_", "signature damaged");
    status.WithDosCode(31);
    EXPECT_EQ(status.ToString(), "A:\\X.EX_: signature damaged");
    EXPECT_EQ(status.DosCode(), 31);
    // No system call stands behind this failure, so the number stays 0.
    EXPECT_EQ(status.SystemError(), 0);
    // A failure can never be made with the kind of success.
    EXPECT_FALSE(Status::Failure(Status::Kind::kOk, "x").IsOk());
    // Without a message the kind supplies the text, and an empty subject adds no colon.
    EXPECT_EQ(Status::Failure(Status::Kind::kBusy, "").ToString(), "in use");
}
