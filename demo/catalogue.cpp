#include "demo/catalogue.h"

#include <algorithm>
#include <iterator>
#include <random>

namespace demo {
namespace {

const Subject kChannels[] = {
    {"旅行", "旅行", "flight"},       {"美食", "美食", "restaurant"},
    {"音乐", "音乐", "music_note"},   {"体育", "体育", "sports_soccer"},
    {"科技", "科技", "memory"},       {"萌宠", "萌宠", "pets"},
    {"影视", "影视", "local_movies"}, {"生活", "生活", "local_florist"},
};

// The channels take turns: each run of eight has one video of each, in the order above.
const Subject kVideos[] = {
    {"乘一叶小舟看漓江日出", "漓江", "directions_boat"},
    {"十分钟学会一碗地道的葱油拌面", "拌面", "ramen_dining"},
    {"古筝与钢琴合奏《春江花月夜》", "合奏", "piano"},
    {"本周十佳进球：最后一秒的倒钩", "十佳球", "sports_soccer"},
    {"火箭是怎样飞回发射场的", "火箭", "rocket"},
    {"橘猫第一次见到雪的反应", "橘猫", "pets"},
    {"原创动画短片《纸飞机》", "纸飞机", "send"},
    {"在阳台上种出一座小花园", "花园", "local_florist"},

    {"骑行川藏线，二十八天两千公里", "川藏线", "directions_bike"},
    {"广式早茶的正确打开方式", "早茶", "emoji_food_beverage"},
    {"地铁站里的即兴合唱，路人都停下了脚步", "合唱", "mic"},
    {"街头篮球三对三决赛全场集锦", "街球", "sports_basketball"},
    {"自己动手做一台会下棋的机器人", "机器人", "smart_toy"},
    {"小兔子的一天", "小兔子", "cruelty_free"},
    {"一镜到底：老电影院的最后一场", "老影院", "theaters"},
    {"十五平米小屋改造记", "改造", "weekend"},

    {"黄山云海延时摄影", "云海", "terrain"},
    {"零失败的戚风蛋糕", "蛋糕", "cake"},
    {"适合雨夜听的十首轻音乐", "雨夜", "headset"},
    {"第一次跑马拉松要知道的七件事", "马拉松", "directions_run"},
    {"三分钟看懂芯片的诞生", "芯片", "memory"},
    {"熊猫幼儿园开饭啦", "熊猫", "spa"},
    {"话剧《茶馆里的夏天》精彩片段", "话剧", "theater_comedy"},
    {"手冲咖啡入门", "咖啡", "local_cafe"},

    {"坐绿皮火车穿过大兴安岭", "慢火车", "train"},
    {"成都夜市小吃一条街", "夜市", "storefront"},
    {"校园歌手大赛冠军现场", "歌手", "music_note"},
    {"自由泳换气慢动作教学", "自由泳", "pool"},
    {"用手机拍到土星环", "土星", "public"},
    {"会接飞盘的边牧有多聪明", "边牧", "pets"},
    {"微电影《回家的路》", "回家", "home"},
    {"水彩入门：画一片晚霞", "水彩", "palette"},

    {"鼓浪屿的海风和老房子", "鼓浪屿", "beach_access"},
    {"外婆的糖炒栗子", "栗子", "local_fire_department"},
    {"一把吉他弹完童年的动画主题曲", "吉他", "queue_music"},
    {"乒乓球史上最精彩的对拉", "乒乓", "sports_tennis"},
    {"风力发电机的里面是什么样", "风电", "air"},
    {"水族馆里的夜晚", "水族馆", "waves"},
    {"定格动画是怎么拍出来的", "定格", "videocam"},
    {"一年读完五十本书的方法", "读书", "menu_book"},

    {"哈尔滨冰雪大世界夜游", "冰雪", "ac_unit"},
    {"在家烤一张薄底披萨", "披萨", "local_pizza"},
    {"黑胶唱片里的老上海", "黑胶", "album"},
    {"清晨公园里的太极拳", "太极", "self_improvement"},
    {"电灯泡的一百五十年", "灯泡", "lightbulb"},
    {"蜜蜂怎样告诉同伴花在哪里", "蜜蜂", "emoji_nature"},
    {"年度短片混剪：光与影", "光影", "movie_filter"},
    {"给爸妈拍一组纪念照", "纪念照", "photo_camera"},
};

// A serial makes the first channel longer than a page.
constexpr const char* kSerialStops[] = {
    "格尔木", "玉树", "丽江", "攀枝花", "宜宾", "泸州", "重庆", "涪陵", "万州", "奉节",
    "巫山",   "宜昌", "荆州", "岳阳",   "赤壁", "武汉", "黄石", "九江", "安庆", "铜陵",
    "芜湖",   "南京", "镇江", "扬州",   "江阴", "南通", "上海", "崇明",
};

// The first is the demo account.
const Subject kPeople[] = {
    {"小栗子", "栗", "face"},       {"江上清风", "风", "air"}, {"阿茶", "茶", "spa"},
    {"追光的人", "光", "wb_sunny"}, {"木木", "木", "park"},    {"南方有雨", "雨", "umbrella"},
    {"老周", "周", "anchor"},       {"一颗星", "星", "star"},
};

constexpr const char* kRemarks[] = {
    "画面太美了，已经看了三遍！",
    "配乐很好听，请问是什么曲子？",
    "收藏了，周末带家人一起看。",
    "讲得很清楚，期待下一期。",
    "从首页点进来的，没想到一口气看完了。这样安安静静把一件事做好的视频，现在真是不多见了。",
    "沙发！",
    "第五秒那个镜头是怎么拍的？",
    "支持原创，挖一下。",
    "下载到手机里了，路上慢慢看。",
};

/// The first video's comments take more than a page.
constexpr size_t kCommentsOnFirstVideo = 35;
constexpr size_t kFirstVideoId = 1001;

std::string Date(size_t days_ago) {
  constexpr size_t kDaysPerMonth = 28;
  const auto two_digits = [](size_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  return "2025-" + two_digits(12 - days_ago / kDaysPerMonth) + "-" +
         two_digits(kDaysPerMonth - days_ago % kDaysPerMonth);
}

User MakeUser(size_t number) {
  return {.id = std::to_string(number + 1),
          .email = number == 0 ? kDemoEmail : "user" + std::to_string(number) + "@vemla.example",
          .password = kDemoPassword,
          .nickname = kPeople[number].title,
          .picture_path = PicturePath("person", number),
          .sex = number % 2 == 0 ? "W" : "M",
          .birthday = "1996-09-18",
          .registered = "2024-03-12",
          .last_login = Date(0) + " 20:15"};
}

std::vector<Comment> MakeComments(const Site& site, size_t video, size_t count) {
  std::vector<Comment> comments;
  for (size_t i = 0; i < count; ++i) {
    comments.push_back({.user_id = site.users[(video + i + 1) % site.users.size()].id,
                        .text = kRemarks[(video + i) % std::size(kRemarks)],
                        .time = Date(i) + " 19:30"});
  }
  return comments;
}

Video MakeVideo(const Site& site, size_t number, const Subject& subject) {
  std::mt19937 random(number);
  const Channel& channel =
      site.channels[number < std::size(kVideos) ? number % site.channels.size() : 0];
  const User& owner = site.users[(number + 1) % (site.users.size() - 1)];
  const Clip& clip = kClips[number % std::size(kClips)];
  const std::string clip_path = std::string("/clips/") + clip.name;
  const bool odd = number % 2 == 1;
  const int plays = 800 + random() % 98000;
  return {.id = std::to_string(kFirstVideoId + number),
          .channel_id = channel.id,
          .owner_id = owner.id,
          .title = subject.title,
          .description = subject.title + "。本片由“" + owner.nickname + "”拍摄并剪辑，收录在" +
                         channel.title + "频道。喜欢的话，欢迎挖一下、留个言，或者分享给朋友。",
          .tags = "原创," + channel.title + "," + subject.lettering,
          .published = Date(number),
          .stars = 5 - static_cast<int>(number % 3),
          .duration_ms = clip.seconds * 1000,
          .plays = plays,
          .digs = plays / 40,
          .picture_path = PicturePath("video", number),
          .fluent_path = clip_path + "-flv1.flv",
          .clear_path = clip_path + (odd ? "-h264.mp4" : "-h264.flv"),
          .download_path = clip_path + (odd ? "-h264.flv" : "-h264.mp4"),
          .clear_is_indirect = odd,
          .comments = MakeComments(site, number, number == 0 ? kCommentsOnFirstVideo : number % 7)};
}

/// Gives the demo account something to show in each of its lists.
void FurnishDemoAccount(Site& site) {
  constexpr size_t kPublished = 3;
  User& user = site.users.front();
  user.favourites = {site.videos[2].id, site.videos[8].id, site.videos[13].id};
  for (const Video& video : site.videos) {
    if (video.owner_id == user.id && site.uploads.size() < kPublished) {
      site.uploads.push_back({video, Upload::Stage::Published});
    }
  }
  site.uploads.push_back(
      {{.id = site.NewId(), .owner_id = user.id, .title = "毕业晚会全程录像", .published = Date(9)},
       Upload::Stage::Refused});
}

}  // namespace

std::span<const Subject> ChannelSubjects() { return kChannels; }

std::span<const Subject> PeopleSubjects() { return kPeople; }

std::vector<Subject> VideoSubjects() {
  std::vector<Subject> subjects(std::begin(kVideos), std::end(kVideos));
  int episode = 0;
  for (const char* stop : kSerialStops) {
    subjects.push_back(
        {"顺江而下 第" + std::to_string(++episode) + "集：" + stop, stop, "sailing"});
  }
  return subjects;
}

std::string PicturePath(const char* kind, size_t number, const char* extension) {
  return std::string("/pictures/") + kind + "-" + std::to_string(number) + "." + extension;
}

Site FoundSite() {
  Site site;
  for (size_t i = 0; i < std::size(kChannels); ++i) {
    site.channels.push_back(
        {std::to_string(i + 1), kChannels[i].title, PicturePath("channel", i, "png")});
  }
  for (size_t i = 0; i < std::size(kPeople); ++i) site.users.push_back(MakeUser(i));
  for (const Subject& subject : VideoSubjects()) {
    site.videos.push_back(MakeVideo(site, site.videos.size(), subject));
  }
  FurnishDemoAccount(site);
  return site;
}

}  // namespace demo
