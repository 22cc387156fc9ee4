// Secrets never reach the log, whatever text carries them: values known to the process and
// credential-looking assignments are masked before a line is written.
#include "corvane_pro/utils/secret_mask.h"

#include <gtest/gtest.h>

#include <string>

#include "corvane_pro/utils/logging_config.h"
#include "support/log_watch.h"
#include "support/scan_failure.h"
#include "support/scanner_rig.h"

namespace corvane {
namespace {

class SecretMask : public ::testing::Test {
protected:
    void SetUp() override { forget_secrets(); }
    void TearDown() override { forget_secrets(); }
};

TEST_F(SecretMask, KnownValuesAndCredentialLookingAssignmentsAreMasked) {
    register_secret("  PKLIVEKEY123  ");
    register_secret("secret");  // too short to mask everywhere
    register_secret("sk-live-secret-value");
    register_secret("sk-live-sec");  // contained in the longer one, which is masked whole
    const struct {
        std::string text;
        std::string masked;
    } cases[] = {
        {"key PKLIVEKEY123 and sk-live-secret-value", "key [REDACTED] and [REDACTED]"},
        {"the key and secret stay", "the key and secret stay"},
        {"sk-live-sec alone", "[REDACTED] alone"},
        {"APCA_API_SECRET_KEY=hunter2-secret next", "APCA_API_SECRET_KEY=[REDACTED] next"},
        {"\"APCA-API-KEY-ID\": \"PKOTHER\"", "\"APCA-API-KEY-ID\": \"[REDACTED]\""},
        {"GET /x?token=abcd1234&page=2", "GET /x?token=[REDACTED]&page=2"},
        {"Authorization: Bearer eyJhbGciOi.payload", "Authorization: [REDACTED] [REDACTED]"},
        {"sent bearer eyJhbGciOi.payload", "sent bearer [REDACTED]"},
        {"next_page_token=QUFQTHwy", "next_page_token=QUFQTHwy"},
        {"Alpaca API key and secret are required.", "Alpaca API key and secret are required."},
        {"plain line", "plain line"},
    };
    for (const auto& c : cases) EXPECT_EQ(mask_secrets(c.text), c.masked) << c.text;
}

// A server that echoes the request's headers in its error answer: the failure is logged, and
// the log holds no key or secret.
TEST_F(SecretMask, AnErrorBodyEchoingTheHeadersIsLoggedWithoutTheSecrets) {
    test::ScannerRig rig;
    test::LogWatch log;
    const std::string echo = std::string(R"({"message":"forbidden","request_headers":{"APCA-API-KEY-ID":")") +
                             test::TEST_KEY + R"(","APCA-API-SECRET-KEY":")" + test::TEST_SECRET + R"("}})";
    rig.server.queue(test::Route::PaperAssets, 403, echo, test::MarketServer::ALWAYS);
    auto parts = rig.parts();
    const std::string failure =
        test::scan_failure([&] { parts->requests._get_json(rig.server.endpoints().alpaca_paper + "/v2/assets"); });
    ASSERT_NE(failure.find(test::TEST_SECRET), std::string::npos) << failure;  // the echo reached the error
    get_logger("corvane_pro.live_scan").error("Request failed: {}", failure);

    const auto lines = log.lines_with("Request failed: ");
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].find(test::TEST_SECRET), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find(test::TEST_KEY), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("[REDACTED]"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace corvane
