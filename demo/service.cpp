/*
 * Runs the service by tying the HTTP server to the site, the files and the fault plan. They sit
 * together in Parts, and one mutex guards what changes in them, both for the server's handlers on
 * connection threads and for the public methods. A request passes three handlers: one draws a
 * fault, one stores a shortened copy for Requests, and one asks the web API, the upload server and
 * the files in turn for a reply. Each handler takes the lock for itself, so other requests may
 * come in between.
 */
#include "demo/service.h"

#include <algorithm>
#include <array>
#include <deque>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <utility>

#include <sodium.h>

#include "demo/fault_plan.h"
#include "demo/files.h"
#include "demo/http_server.h"
#include "demo/upload_server.h"
#include "demo/web_api.h"

namespace demo {
namespace {

constexpr size_t kPackageSize = 600'000;
// What the service keeps of the requests for Requests: the newest ones, each cut short, so that
// clients that post without end can't take its memory.
constexpr size_t kKeptRequests = 4096;
constexpr size_t kKeptBytes = 4096;

/// Copies, so that no text keeps the room of the whole.
Request Kept(const Request& request) {
  Request kept = request;
  kept.body = request.body.substr(0, kKeptBytes);
  for (auto& [name, value] : kept.params) value = request.params.at(name).substr(0, kKeptBytes);
  return kept;
}

/// Signs a package with a key that exists only during this call. Returns the public key in hex.
std::string PublishPackage(Files& files) {
  if (sodium_init() < 0) throw std::runtime_error("cannot initialise libsodium");
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> public_key;
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret_key;
  crypto_sign_keypair(public_key.data(), secret_key.data());

  const std::string package = GeneratedBytes(kPackageSize);
  std::array<unsigned char, crypto_sign_BYTES> signature;
  crypto_sign_detached(signature.data(), nullptr,
                       reinterpret_cast<const unsigned char*>(package.data()), package.size(),
                       secret_key.data());
  files.Put(kPackagePath, package);
  files.Put(std::string(kPackagePath) + ".sig", {signature.begin(), signature.end()});

  // Two digits a byte and the closing null: 65 characters for a key of 32 bytes.
  std::array<char, 2 * crypto_sign_PUBLICKEYBYTES + 1> hex;
  return sodium_bin2hex(hex.data(), hex.size(), public_key.data(), public_key.size());
}

}  // namespace

// Members are built in the order of their declaration, not of the initialiser list:
// PublishPackage, which makes package_key, needs files to exist already.
struct Service::Parts {
  explicit Parts(const Options& options)
      : upgrade(options.upgrade), faults(options.misbehave_seed), server(options.port) {}

  // The caller must hold the mutex, since answering may change the site and the files.
  Reply Answer(const Request& request, const std::string& origin) {
    const Call call{request, site, files, origin, upgrade};
    if (auto reply = AnswerWebApi(call)) return *reply;
    if (auto reply = AnswerUploadServer(call)) return *reply;
    return files.Answer(request.path);
  }

  std::mutex mutex;
  const Upgrade upgrade;
  Site site = FoundSite();
  Files files;
  const std::string package_key = PublishPackage(files);
  FaultPlan faults;
  std::deque<Request> requests;
  HttpServer server;  // Last, so that its threads end before what they use.
};

Service::Service(const Options& options) : parts_(std::make_unique<Parts>(options)) {
  Parts& parts = *parts_;
  // The port is known since Parts was built, so the origin is worked out once here and kept in the
  // handler.
  parts.server.Start({
      .choose_fault =
          [&parts](const Request& request) {
            const std::scoped_lock lock(parts.mutex);
            return parts.faults.Draw(request);
          },
      .record =
          [&parts, on_request = options.on_request](const Request& request) {
            const std::scoped_lock lock(parts.mutex);
            if (parts.requests.size() == kKeptRequests) parts.requests.pop_front();
            parts.requests.push_back(Kept(request));
            // Still under the lock, so a callback that uses a locking method of Service would wait
            // for itself.
            if (on_request) on_request(request);
          },
      .answer =
          [&parts, origin = Url("")](const Request& request) {
            const std::scoped_lock lock(parts.mutex);
            return parts.Answer(request, origin);
          },
  });
}

Service::~Service() = default;

std::string Service::Host() const {
  // The parentheses make a string first; two plain character arrays can't be added.
  return kLoopback + (":" + std::to_string(parts_->server.Port()));
}

std::string Service::Url(std::string_view path) const { return ("http://" + Host()).append(path); }

std::string Service::PackageKey() const { return parts_->package_key; }

void Service::Inject(std::string pattern, Fault fault, int times) {
  const std::scoped_lock lock(parts_->mutex);
  parts_->faults.Inject(std::move(pattern), std::move(fault), times);
}

// Both steps share one lock, so no request can draw an old fault between them.
void Service::ClearFaults() {
  const std::scoped_lock lock(parts_->mutex);
  parts_->faults.Clear();
  parts_->server.ReleaseStalls();
}

std::vector<Request> Service::Requests(std::string_view pattern) const {
  const std::scoped_lock lock(parts_->mutex);
  std::vector<Request> matching;
  std::ranges::copy_if(parts_->requests, std::back_inserter(matching),
                       [&](const Request& request) { return request.Matches(pattern); });
  return matching;
}

Site Service::Snapshot() const {
  const std::scoped_lock lock(parts_->mutex);
  return parts_->site;
}

// The function works on the live site under the lock; it must not call Service's locking methods,
// nor keep pointers into the site for later.
void Service::Change(const std::function<void(Site&)>& change) {
  const std::scoped_lock lock(parts_->mutex);
  change(parts_->site);
}

void Service::PutFile(const std::string& path, std::string bytes) {
  const std::scoped_lock lock(parts_->mutex);
  parts_->files.Put(path, std::move(bytes));
}

std::string Service::File(const std::string& path) const {
  const std::scoped_lock lock(parts_->mutex);
  // A path that isn't known is read as empty content.
  return ReadAll(parts_->files.Find(path).value_or(Content{}));
}

std::string GeneratedBytes(size_t size) { return ReadAll(Noise(size)); }

}  // namespace demo
