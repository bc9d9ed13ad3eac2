/*
 * With no display open, a message box is printed to standard error as title, colon, space and
 * text.
 */
#include <gtest/gtest.h>

#include "host/MessageBox.h"

TEST(HostMessageBox, WithoutADisplayTheMessageGoesToStandardError) {
    testing::internal::CaptureStderr();
    host::ShowMessageBox("Warning", "No sound device", host::MessageBoxKind::Warning);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: No sound device\n");
}
