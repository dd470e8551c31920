// Web views: the local-content scheme, page-load events, and the page-to-native channel.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <deque>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "corvanta/config/embedded_asset_data.h"
#include "corvanta/page_api.h"
#include "gtk_test_support.h"
#include "gtk_web_window.h"

namespace corvanta::linux_platform {
namespace {

using testing::make_platform;
using testing::pump_until;
using testing::run_page_function;

// This key replaces the placeholder in the page API script, and every call the page makes must
// carry it.
constexpr char kKey[] = "test-invoke-key";

std::string page_api_script() {
  std::string script(fw::page_api::framework_page_api);
  const std::string placeholder = "__CORVANTA_INVOKE_KEY__";
  // Only the first occurrence of the placeholder is replaced.
  script.replace(script.find(placeholder), placeholder.size(), kKey);
  return script;
}

// A loopback port that nothing listens on.
int closed_port() {
  // Binding to port 0 lets the kernel pick a free loopback port. After the close nothing listens
  // there, so a connection to it is refused.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  // The port read back by getsockname is in network byte order.
  return ntohs(address.sin_port);
}

// Each test gets a fresh platform and a window entry labelled "main", whose label appears in the
// view's log lines.
class GtkWebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_ = make_platform();
    ASSERT_TRUE(platform_);
    entry_ = testing::plain_entry("main");
  }

  // A window whose page calls land in `calls_`; the test answers them.
  void open(const std::string& url, const std::vector<std::string>& later_scripts = {}) {
    fw::WindowSetup setup;
    setup.entry = &entry_;
    setup.url = url;
    setup.assets = assets_.get();
    // The page API script always runs first, then the test's scripts in the order given.
    setup.start_scripts = {page_api_script()};
    setup.start_scripts.insert(setup.start_scripts.end(), later_scripts.begin(), later_scripts.end());
    setup.events.page_load = [this](const fw::PageLoadEvent& event) {
      // Only Finished events are kept. finished_ and causes_ grow together, so index i of both
      // describes the same load.
      if (event.kind != fw::PageLoadKind::Finished) return;
      finished_.push_back(event.url);
      causes_.push_back(event.cause);
    };
    // Page calls are queued unanswered; a test replies through the message's reply().
    setup.events.ipc = [this](fw::IpcMessage message) { calls_.push_back(std::move(message)); };
    auto native = platform_->create_window(std::move(setup));
    ASSERT_TRUE(native) << native.error().message;
    // The downcast assumes GtkPlatform creates GtkWebWindow objects; ownership moves into window_.
    window_.reset(static_cast<GtkWebWindow*>(std::move(native).value().release()));
    // The first page must be in before a test loads another one, or WebKit may drop the later load.
    ASSERT_TRUE(pump_until([&] { return !finished_.empty(); }));
  }

  void load(const std::string& url) {
    // Counting first makes the wait need a new Finished rather than one already recorded.
    const auto before = finished_.size();
    webkit_web_view_load_uri(window_->web_view(), url.c_str());
    ASSERT_TRUE(pump_until([&] { return finished_.size() > before; })) << url;
  }

  std::unique_ptr<GtkPlatform> platform_;
  std::unique_ptr<fw::EmbeddedAssetTable> assets_ = config::make_embedded_asset_table();
  config::WindowEntry entry_;
  std::unique_ptr<GtkWebWindow> window_;
  std::vector<std::string> finished_;
  std::vector<fw::PageLoadCause> causes_;  // of each Finished
  std::deque<fw::IpcMessage> calls_;
};

TEST_F(GtkWebViewTest, LocalSchemeServesTheSplashPageWithItsImage) {
  open(platform_->local_url("splashscreen.html"));
  ASSERT_TRUE(pump_until([&] { return !finished_.empty(); }));
  // Exactly one Finished is expected here: the initial load.
  EXPECT_EQ(finished_, std::vector<std::string>{"app://localhost/splashscreen.html"});
  EXPECT_EQ(window_->url(), "app://localhost/splashscreen.html");
  // naturalWidth stays 0 until the image has loaded, so the script awaits the load event when the
  // image is not complete yet.
  const std::string seen = run_page_function(window_->web_view(), R"(
    const image = document.querySelector('.logo-frame img');
    if (!image.complete) await new Promise(done => image.addEventListener('load', done));
    return {title: document.title, origin: location.origin, width: image.naturalWidth,
            background: getComputedStyle(document.body).backgroundColor};)");
  EXPECT_EQ(seen,
            R"x({"title":"Launching Velmo","origin":"app://localhost","width":1024,"background":"rgb(33, 33, 33)"})x");
}

TEST_F(GtkWebViewTest, LocalSchemeAnswersAPathOutsideTheTableWithAnError) {
  open(platform_->local_url("splashscreen.html"));
  ASSERT_TRUE(pump_until([&] { return !finished_.empty(); }));
  const std::string seen = run_page_function(window_->web_view(), R"(
    try { await fetch('/no-such-file.html'); return 'served'; } catch (e) { return 'failed'; })");
  EXPECT_EQ(seen, R"("failed")");
}

TEST_F(GtkWebViewTest, EveryNavigationFinishesExactlyOnceFailedOnesIncluded) {
  open(platform_->local_url("splashscreen.html"));
  ASSERT_TRUE(pump_until([&] { return finished_.size() == 1; }));
  const std::string refused = "http://127.0.0.1:" + std::to_string(closed_port()) + "/";
  const std::vector<std::string> urls = {
      "app://localhost/no-such-page.html",  // not in the table
      refused,                              // nothing listens
      "http://127.0.0.1:9/",                // a port WebKit blocks without a load-failed
      "app://localhost/splashscreen.html",  // a good load after the failures
  };
  // load() waits for each navigation's own Finished before starting the next.
  for (const auto& url : urls) load(url);
  // One more good load: a late duplicate of any earlier Finished would arrive before its event.
  load("app://localhost/splashscreen.html");
  // One initial load, four from the list and the final one: 1 + 4 + 1 = 6.
  ASSERT_EQ(finished_.size(), urls.size() + 2);
  EXPECT_EQ(finished_[1], urls[0]);
  EXPECT_EQ(finished_[2], urls[1]);
  // The blocked port leaves the view on its previous document, so its Finished names that.
  EXPECT_EQ(finished_[4], urls[3]);
}

TEST_F(GtkWebViewTest, APageCallReachesTheNativeSideAndItsAnswerComesBack) {
  open(platform_->local_url("splashscreen.html"));
  ASSERT_TRUE(pump_until([&] { return !finished_.empty(); }));
  struct Case {
    std::string call;
    bool ok;
    std::string answer;
    std::string page_sees;
  };
  // `answer` is the JSON text the native side replies with. ok = false rejects the page's promise
  // with that text's value, e.g. the string "email is required".
  const std::vector<Case> cases = {
      {"invoke('greet', {name: 'Ada'})", true, R"("Hello, Ada")", R"("resolved:\"Hello, Ada\"")"},
      {"invoke('greet', [1, 'x', null])", true, R"({"a":[1,2]})", R"("resolved:{\"a\":[1,2]}")"},
      {"invoke('greet', {})", true, "null", R"("resolved:null")"},
      {"invoke('greet', {})", false, R"("email is required")", R"("rejected:string:email is required")"},
  };
  for (const auto& c : cases) {
    calls_.clear();
    // __result is reset first so the wait below cannot see the previous case's value.
    webkit_web_view_evaluate_javascript(window_->web_view(),
                                        ("window.__result = undefined; window.__corvanta." + c.call +
                                         ".then(v => window.__result = 'resolved:' + JSON.stringify(v),"
                                         " e => window.__result = 'rejected:' + typeof e + ':' + e);")
                                            .c_str(),
                                        -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    // pump_until returns only once the page's call has reached calls_, so the front message is
    // this case's call.
    ASSERT_TRUE(pump_until([&] { return !calls_.empty(); })) << c.call;
    EXPECT_EQ(calls_.front().command, "greet");
    EXPECT_EQ(calls_.front().invoke_key, kKey);
    // The reply goes back to the page; the promise's handlers then set __result.
    calls_.front().reply(c.ok, c.answer);
    const std::string seen =
        run_page_function(window_->web_view(), "while (window.__result === undefined) await null; return window.__result;");
    EXPECT_EQ(seen, c.page_sees) << c.call;
  }
}

TEST_F(GtkWebViewTest, StartScriptsRunInOrderBeforeThePageAndTheirCallsAreDelivered) {
  open(platform_->local_url("splashscreen.html"),
       {"window.__order = ['second']; window.__corvanta.invoke('at_document_start', {});",
        "window.__order.push('third', document.readyState);"});
  ASSERT_TRUE(pump_until([&] { return !calls_.empty(); }));
  EXPECT_EQ(calls_.front().command, "at_document_start");
  ASSERT_TRUE(pump_until([&] { return !finished_.empty(); }));
  EXPECT_EQ(run_page_function(window_->web_view(), "return window.__order;"), R"(["second","third","loading"])");
}

TEST_F(GtkWebViewTest, PayloadArrivesAsTheJsonValueThePageSent) {
  open(platform_->local_url("splashscreen.html"));
  ASSERT_TRUE(pump_until([&] { return !finished_.empty(); }));
  webkit_web_view_evaluate_javascript(window_->web_view(),
                                      "window.__corvanta.invoke('keychain_save_credential', "
                                      "{email: 'a@b.c', password: 'p\\u00e4ss', n: [1, null, true]})",
                                      -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(pump_until([&] { return !calls_.empty(); }));
  // std::get throws if the payload holds a different alternative than JSON.
  const auto& payload = std::get<nlohmann::json>(calls_.front().payload);
  EXPECT_EQ(payload, nlohmann::json::parse(R"({"email":"a@b.c","password":"päss","n":[1,null,true]})"));
}

TEST_F(GtkWebViewTest, ACallTheNativeSideDropsStaysPending) {
  open(platform_->local_url("splashscreen.html"));
  ASSERT_TRUE(pump_until([&] { return !finished_.empty(); }));
  webkit_web_view_evaluate_javascript(
      window_->web_view(),
      "window.__dropped = 'pending'; window.__corvanta.invoke('dropped', {})"
      ".then(() => window.__dropped = 'resolved', () => window.__dropped = 'rejected');"
      "window.__corvanta.invoke('answered', {}).then(() => window.__answered = window.__dropped);",
      -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Both calls arrive in the order sent, so the front one is 'dropped'.
  ASSERT_TRUE(pump_until([&] { return calls_.size() == 2; }));
  calls_.pop_front();  // dropped unanswered, as the framework drops a call with a wrong key
  calls_.front().reply(true, "null");
  const std::string seen = run_page_function(
      window_->web_view(), "while (window.__answered === undefined) await null; return window.__answered;");
  // When the answered call resolved, the dropped one had neither resolved nor rejected.
  EXPECT_EQ(seen, R"("pending")");
}

TEST_F(GtkWebViewTest, CallsAreJudgedByTheDisplayedPageNotByTheOneBeingLoaded) {
  // A server that takes the connection and never answers keeps the next page loading.
  int silent = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(silent, 4), 0);
  getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string allowed = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/allowed";

  open("about:blank");
  const auto before = finished_.size();
  // The base URI given here becomes the displayed page's address, which window_->url() reports
  // later.
  webkit_web_view_load_html(window_->web_view(), "<!doctype html><title>other</title>", "https://other.localhost/");
  ASSERT_TRUE(pump_until([&] { return finished_.size() > before; }));
  // The view moves on to another address (its URI changes at once) while the page's document still
  // runs and keeps calling.
  webkit_web_view_evaluate_javascript(window_->web_view(),
                                      "setInterval(() => window.__corvanta.invoke('while_leaving', {}), 10);", -1,
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(pump_until([&] { return !calls_.empty(); }));
  webkit_web_view_load_uri(window_->web_view(), allowed.c_str());
  // The view's URI switches to the pending address while the old document keeps running.
  ASSERT_TRUE(pump_until([&] {
    const char* uri = webkit_web_view_get_uri(window_->web_view());
    return uri && allowed == uri;
  }));
  // Emptied so the wait below needs a call sent after the URI changed.
  calls_.clear();
  ASSERT_TRUE(pump_until([&] { return !calls_.empty(); }));
  // The call still arrived, and url() still names the displayed page, not the one loading.
  EXPECT_EQ(window_->url(), "https://other.localhost/");
  close(silent);
}

TEST_F(GtkWebViewTest, ACrossOriginIframeCannotReachTheChannel) {
  open("about:blank");
  const char* page = R"(<!doctype html><body><script>
      window.addEventListener('message', e => { window.__frame = e.data; });
    </script>
    <iframe sandbox="allow-scripts" srcdoc="<script>
      const report = {webkit: typeof window.webkit, api: typeof window.__corvanta, channel: typeof window.__corvantaIpc};
      const call = JSON.stringify({cmd: 'from_iframe', payload: {}, key: 'guess'});
      try { parent.__corvantaIpc(call, () => {}); report.parentChannel = 'reached'; }
      catch (e) { report.parentChannel = 'blocked'; }
      try { parent.__corvanta.invoke('from_iframe', {}); report.parentApi = 'reached'; }
      catch (e) { report.parentApi = 'blocked'; }
      parent.postMessage(report, '*');
    </script>"></iframe></body>)";
  const auto before = finished_.size();
  // The iframe is sandboxed without allow-same-origin, so it runs in an opaque origin and cannot
  // touch the parent's window.
  webkit_web_view_load_html(window_->web_view(), page, "https://page.localhost/");
  ASSERT_TRUE(pump_until([&] { return finished_.size() > before; }));
  // Each poll runs a script that checks whether the iframe's postMessage has arrived yet.
  ASSERT_TRUE(pump_until(
      [&] { return run_page_function(window_->web_view(), "return window.__frame !== undefined;") == "true"; }));
  const auto frame = nlohmann::json::parse(run_page_function(window_->web_view(), "return window.__frame;"));
  EXPECT_EQ(frame, nlohmann::json::parse(R"({"webkit":"undefined","api":"undefined","channel":"undefined",
                                              "parentChannel":"blocked","parentApi":"blocked"})"));
  // The page API took the channel before the page's own scripts ran.
  EXPECT_EQ(run_page_function(window_->web_view(), "return [typeof window.webkit, typeof window.__corvantaIpc];"),
            R"(["undefined","undefined"])");

  // The top page's own call still gets through, and it is the only one that arrived.
  webkit_web_view_evaluate_javascript(window_->web_view(), "window.__corvanta.invoke('from_top', {})", -1, nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(pump_until([&] { return !calls_.empty(); }));
  // Only one call arrived, so nothing the iframe tried got through.
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_.front().command, "from_top");
}

TEST_F(GtkWebViewTest, NoDocumentButTheTopLevelOneGetsTheChannelAndThePageApiTakesItThere) {
  open("about:blank");
  ASSERT_TRUE(pump_until([&] { return !finished_.empty(); }));
  // On about:blank the raw channel is already gone, taken by the page API.
  EXPECT_EQ(run_page_function(window_->web_view(), "return typeof window.__corvantaIpc;"), R"("undefined")");

  // Same-origin child frames of every kind, whose windows the top page can look into.
  const char* page = R"(<!doctype html><body>
    <iframe id="srcdoc" srcdoc="<p>child</p>"></iframe><iframe id="blank"></iframe>
    <iframe id="data" src="data:text/html,<p>child</p>"></iframe></body>)";
  const auto before = finished_.size();
  webkit_web_view_load_html(window_->web_view(), page, "https://page.localhost/");
  ASSERT_TRUE(pump_until([&] { return finished_.size() > before; }));
  // A data: frame has an opaque origin, so reading its window throws and is reported as 'blocked'.
  // The other frames can be read and must lack the channel.
  const auto seen = nlohmann::json::parse(run_page_function(window_->web_view(), R"(
      const made = document.createElement('iframe');
      document.body.append(made);
      const own = id => { try { return typeof document.getElementById(id).contentWindow.__corvantaIpc; }
                          catch (e) { return 'blocked'; } };
      return {top: typeof window.__corvantaIpc, srcdoc: own('srcdoc'), blank: own('blank'), data: own('data'),
              made: typeof made.contentWindow.__corvantaIpc};)"));
  EXPECT_EQ(seen, nlohmann::json::parse(
                      R"({"top":"undefined","srcdoc":"undefined","blank":"undefined","data":"blocked","made":"undefined"})"));
}

TEST_F(GtkWebViewTest, AViewWhoseWebProcessDiesReloadsItsPageAndGivesUpOnTheThirdDeathWithinAMinute) {
  const std::string page = platform_->local_url("splashscreen.html");
  open(page);
  int deaths = 0;
  // The unary plus turns the captureless lambda into a plain function pointer that G_CALLBACK can
  // take; it counts every termination.
  SignalConnection counted(window_->web_view(), "web-process-terminated",
                           G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer count) {
                             ++*static_cast<int*>(count);
                           }),
                           &deaths);
  ::testing::internal::CaptureStderr();
  for (int death = 1; death <= 2; ++death) {
    const auto before = finished_.size();
    webkit_web_view_terminate_web_process(window_->web_view());
    // Each of the first two deaths must bring a reload of the same page, marked as a web process
    // restart.
    ASSERT_TRUE(pump_until([&] { return finished_.size() > before; })) << "death " << death;
    EXPECT_EQ(finished_.back(), page);
    EXPECT_EQ(causes_.back(), fw::PageLoadCause::WebProcessRestart);
    EXPECT_EQ(run_page_function(window_->web_view(), "return document.title;"), R"("Launching Velmo")");
  }
  const auto before = finished_.size();
  webkit_web_view_terminate_web_process(window_->web_view());
  // After the third death no Finished is expected, so the wait watches the signal count instead.
  ASSERT_TRUE(pump_until([&] { return deaths == 3; }));
  // A reload, had there been one, would finish (or be cancelled and finish) before this load.
  load("about:blank");
  // Only about:blank finished after the third death, so the view did not reload.
  EXPECT_EQ(std::vector<std::string>(finished_.begin() + static_cast<long>(before), finished_.end()),
            std::vector<std::string>{"about:blank"});
  EXPECT_EQ(causes_.back(), fw::PageLoadCause::Navigation);
  // The view's own lines, among whatever else the web processes wrote.
  std::istringstream said(::testing::internal::GetCapturedStderr());
  std::vector<std::string> lines;
  for (std::string line; std::getline(said, line);) {
    // rfind at position 0 is a prefix test: only lines starting with "web view " are kept.
    if (line.rfind("web view ", 0) == 0) lines.push_back(line);
  }
  const std::string reload = "web view \"main\": its web process was terminated by the program; reloading " + page;
  EXPECT_EQ(lines, (std::vector<std::string>{reload, reload,
                                             "web view \"main\": its web process was terminated by the program, 3 "
                                             "times within a minute; not reloading it again"}));
}

}  // namespace
}  // namespace corvanta::linux_platform
