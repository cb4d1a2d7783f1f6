// Everything that the demo service knows: its catalogue, its users and what they did. Texts are
// UTF-8; a path is an address on the service itself.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace demo {

struct Channel {
  std::string id;
  std::string title;
  std::string icon_path;
};

struct Comment {
  std::string user_id;
  std::string text;
  std::string time;
};

struct Video {
  std::string id;
  std::string channel_id;
  std::string owner_id;
  std::string title;
  std::string description;
  std::string tags;
  std::string published;
  int stars = 0;
  int duration_ms = 0;
  int plays = 0;
  int digs = 0;

  std::string picture_path;
  std::string fluent_path;
  std::string clear_path;
  std::string download_path;
  /// The details give an address whose body is the clear address, instead of the address itself.
  bool clear_is_indirect = false;

  std::vector<Comment> comments;  ///< Newest first.
};

struct User {
  std::string id;
  std::string email;
  std::string password;
  std::string nickname;
  std::string picture_path;
  std::string sex;
  std::string birthday;
  std::string registered;
  std::string last_login;

  std::vector<std::string> favourites;  ///< Video ids, newest first.
  std::set<std::string> dug;
  std::set<std::string> buried;
};

struct Upload {
  enum class Stage { Receiving, Published, Refused };

  Video video;  ///< Joins the catalogue when the last byte has arrived.
  Stage stage = Stage::Receiving;
  std::string token;
  std::string bytes;
};

struct Mail {
  std::string from;
  std::string to;
  std::string subject;
  std::string text;
};

struct Site {
  /// Null when there is none.
  Video* FindVideo(const std::string& id);
  User* FindUser(const std::string& id);
  User* FindUserByEmail(const std::string& email);

  std::string NewId() { return std::to_string(++last_id); }
  /// Random, so that no client can guess another's: a session id, an upload token.
  static std::string NewSecret();

  std::vector<Channel> channels;
  std::vector<Video> videos;  ///< In the order of the featured list.
  std::vector<User> users;
  std::vector<Upload> uploads;  ///< Oldest first.
  std::vector<Mail> mails;
  /// By session id: only the sign-in issues one. A user id once a login named the session.
  std::map<std::string, std::string> sessions;
  std::string auth_code;  ///< What the latest verification picture shows.
  int last_id = 5000;
};

/// The local time in a format of strftime.
std::string Now(const char* format = "%Y-%m-%d %H:%M");

}  // namespace demo
