// The program's last stop for errors: what escapes is shown in the "Error" box and kept in the log.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Fatal.h"
#include "core/Log.h"

TEST(Fatal, AnEscapedErrorIsLoggedAndShownInTheBox) {
    std::vector<std::string> shown;
    core::setMessageBox(
        [&](const std::string& title, const std::string& text) { shown.push_back(title + ": " + text); });
    core::LogCapture log;
    EXPECT_EQ(core::runTopLevel([] { throw std::runtime_error("Data - Could not load game."); }), 1);
    EXPECT_EQ(core::runTopLevel([] { throw 7; }), 1);
    EXPECT_EQ(core::runTopLevel([] {}), 0);
    core::setMessageBox(nullptr);
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Error: Data - Could not load game.", "Error: Unknown error"}));
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"Error:1: Data - Could not load game.", "Error:1: Unknown error"}));
}
