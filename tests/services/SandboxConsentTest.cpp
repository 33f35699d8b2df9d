/*
 * Covers the sandbox consent service: status updates, loading a form, showing it, and its
 * dismissal by script or by the user. Every answer arrives through a callback after simulated time
 * has passed, so each request is followed by a run long enough to deliver it. A form object comes
 * out of a successful load and is then shown through its own method. Showing it to a proper end is
 * what moves the status to Obtained.
 */
#include "SandboxFixture.h"

using services::ConsentStatus;
using services::Outcome;

namespace {

using SandboxConsentTest = testing_support::SandboxFixture;

TEST_F(SandboxConsentTest, InfoUpdatesReportTheScriptedStatusOrError) {
    services::SandboxConfig config;
    config.consent.update = {Outcome{"notRequired", {}}, Outcome::Fail("Network error")};
    auto& consent = Install(config).consent();
    std::vector<std::string> got;
    // Reads the status inside the callback, so the service must have updated it before calling
    // back.
    auto done = [&](const std::optional<services::ServiceError>& e) {
        got.push_back(e ? "error:" + e->message : engine::EnumName(consent.Status()));
    };
    consent.RequestInfoUpdate({}, done);
    RunFor(0.6);
    consent.RequestInfoUpdate({}, done);
    RunFor(0.6);
    EXPECT_EQ(got, (std::vector<std::string>{"NotRequired", "error:Network error"}));
}

TEST_F(SandboxConsentTest, FormLoadsAndShowsAsScripted) {
    services::SandboxConfig config;
    // failNoError gives neither a form nor an error, a result that callers have to handle. The
    // fourth load below repeats the final Ok.
    config.consent.load = {Outcome{"failNoError", {}}, Outcome::Fail("Form unavailable"), Outcome::Ok()};
    config.consent.show = {Outcome::Fail("Activity gone"), Outcome::Ok()};
    auto& consent = Install(config).consent();
    std::vector<std::string> got;
    std::shared_ptr<services::ConsentForm> form;
    auto load = [&] {
        consent.LoadForm([&](const services::ConsentFormLoadResult& r) {
            form = r.form;
            got.push_back(r.form ? "form" : r.error ? "error:" + r.error->message : "nothing");
        });
        RunFor(0.6);
    };
    auto show = [&] {
        form->Show([&](const std::optional<services::ServiceError>& e) {
            got.push_back(e ? "dismissed with:" + e->message : "dismissed");
        });
        RunFor(2.1);
    };
    load();
    load();
    load();
    show();
    // Loads a new form after the failed show instead of showing the old one again.
    load();
    show();
    EXPECT_EQ(got, (std::vector<std::string>{"nothing", "error:Form unavailable", "form",
                                             "dismissed with:Activity gone", "form", "dismissed"}));
    EXPECT_EQ(consent.Status(), ConsentStatus::Obtained);
    consent.Reset();
    EXPECT_EQ(consent.Status(), ConsentStatus::Unknown);
}

TEST_F(SandboxConsentTest, AFormTheUserClosesWaitsForThemThenEndsAsAScriptedOne) {
    services::SandboxConfig config;
    config.consent.userCloses = true;
    auto& consent = Install(config).consent();
    EXPECT_FALSE(consent.DismissFormByUser());  // nothing on screen yet
    std::shared_ptr<services::ConsentForm> form;
    consent.LoadForm([&](const services::ConsentFormLoadResult& r) { form = r.form; });
    RunFor(0.6);
    ASSERT_TRUE(form);
    int dismissed = 0;
    // An error would add 100, so a total of 1 means exactly one dismissal, without an error.
    form->Show([&](const std::optional<services::ServiceError>& e) { dismissed += e ? 100 : 1; });
    RunFor(30.0);  // far past the script's reading time: the user is still reading
    EXPECT_TRUE(consent.formShowing());
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(consent.DismissFormByUser());
    EXPECT_EQ(dismissed, 0);  // never inside the user's click
    RunFor(0.05);
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(consent.formShowing());
    // This record holds calls as well as notices, in order; the user's dismissal adds no entry of
    // its own.
    EXPECT_EQ(Names("consent"), (std::vector<std::string>{"loadForm", "onFormLoaded", "showForm", "onFormDismissed"}));
    EXPECT_EQ(consent.Status(), ConsentStatus::Obtained);
}

}  // namespace
