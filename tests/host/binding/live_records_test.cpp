#include "host/binding/live_records.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "host/binding/object_header.h"

namespace orv {

using namespace orv::host;
namespace {

struct Plugin {
    host::ObjectHeader header{host::HandleType::Plugin, this};
};

// An entity's common part carries the "entity" header; its kind part a second header for the kind,
// pointing at the same record.
struct Camera {
    host::ObjectHeader entity{host::HandleType::Entity, this};
    float fog = 0;
    host::ObjectHeader kind{host::HandleType::Camera, this};
};

struct Font3D {
    int platformFields[4] = {};
    host::ObjectHeader font{host::HandleType::Font, this};
    int glyphs = 0;
    host::ObjectHeader font3d{host::HandleType::Font3D, this};
};

std::uintptr_t H(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(ObjectHeader, HoldsTagAndSelf) {
    Plugin p;
    EXPECT_EQ(p.header.tag(), host::HandleType::Plugin);
    EXPECT_EQ(p.header.self(), H(&p));
    p.header.Release();
    EXPECT_EQ(p.header.tag(), host::HandleType::None);
    EXPECT_EQ(p.header.self(), 0u);
}

TEST(LiveRecords, ChecksByTypeNeverReadTheAddress) {
    auto camera = std::make_unique<Camera>();
    auto font = std::make_unique<Font3D>();
    auto released = std::make_unique<Plugin>();
    released->header.Release();
    std::uintptr_t destroyed;
    {
        Plugin gone;
        destroyed = H(&gone);
    }
    struct Case {
        const char* what;
        std::uintptr_t handle;
        host::HandleType type;
        bool live;
    };
    const Case cases[] = {
        {"camera as entity", H(camera.get()), host::HandleType::Entity, true},
        {"camera as camera", H(camera.get()), host::HandleType::Camera, true},
        {"camera as light", H(camera.get()), host::HandleType::Light, false},
        {"3d font as font", H(font.get()), host::HandleType::Font, true},
        {"3d font as 3d font", H(font.get()), host::HandleType::Font3D, true},
        {"3d font as image", H(font.get()), host::HandleType::Image, false},
        {"released plug-in", H(released.get()), host::HandleType::Plugin, false},
        {"destroyed plug-in", destroyed, host::HandleType::Plugin, false},
        {"null", 0, host::HandleType::Plugin, false},
        {"an address that was never a record", 0x7ffd12345678, host::HandleType::Window, false},
        {"inside a record", H(camera.get()) + 8, host::HandleType::Entity, false},
        {"the released tag", H(camera.get()), host::HandleType::None, false},
    };
    for (const Case& c : cases) EXPECT_EQ(host::IsLiveRecord(c.handle, c.type), c.live) << c.what;
}

TEST(LiveRecords, ARecordIsLiveFromConstructionToRelease) {
    std::size_t before = host::LiveRecordCount();
    {
        Camera c;
        EXPECT_EQ(host::LiveRecordCount(), before + 2);
        c.kind.Release();
        c.kind.Release();  // a second release changes nothing
        EXPECT_FALSE(host::IsLiveRecord(H(&c), host::HandleType::Camera));
        EXPECT_TRUE(host::IsLiveRecord(H(&c), host::HandleType::Entity));
    }
    EXPECT_EQ(host::LiveRecordCount(), before);
}

TEST(LiveRecords, ThreadsRegisterAndCheckAtOnce) {
    constexpr int kThreads = 4, kRecords = 2000;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &failures] {
            std::vector<std::unique_ptr<Plugin>> mine;
            for (int i = 0; i < kRecords; ++i) mine.push_back(std::make_unique<Plugin>());
            for (auto& p : mine) failures[t] += !host::IsLiveRecord(H(p.get()), host::HandleType::Plugin);
            for (auto& p : mine) p->header.Release();
            for (auto& p : mine) failures[t] += host::IsLiveRecord(H(p.get()), host::HandleType::Plugin);
        });
    for (auto& th : threads) th.join();
    for (int f : failures) EXPECT_EQ(f, 0);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST(HandleType, NamesAreTheReportTexts) {
    struct Case {
        host::HandleType type;
        const char* name;
    };
    for (const Case& c : {Case{host::HandleType::AnimTrack, "animtrack"}, Case{host::HandleType::Entity, "entity"},
                          Case{host::HandleType::Font3D, "3d font"}, Case{host::HandleType::World3D, "3d world"},
                          Case{host::HandleType::XmlElement, "xml element"}, Case{host::HandleType::TzStrObj, "tzstrobj"},
                          Case{host::HandleType::FindReplaceCtrl, "findreplacectrl"}, Case{host::HandleType::Window, "window"},
                          Case{host::HandleType::Ray, "ray"}})
        EXPECT_STREQ(HandleTypeName(c.type), c.name);
    EXPECT_EQ(static_cast<int>(HandleType::Ray), kHandleTypeCount);
    EXPECT_EQ(HandleTypeName(HandleType::None), nullptr);
    EXPECT_EQ(HandleTypeName(static_cast<HandleType>(71)), nullptr);
}

}  // namespace
}  // namespace orv
