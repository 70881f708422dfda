// Loading, the descriptor, activation, the callback table and the small tool callbacks.
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fixture.h"

#if defined(_WIN32)
#include <windows.h>  // after the host's headers: it defines `interface` as a macro
#else
#include <elf.h>
#endif

using taverin::kServiceNames;

// The first four 32-bit words of the descriptor are read in host byte order and matched against
// fixed values. The startup field is compared as a number and is never called. The server list
// holds one entry and then an entry whose four fields are all null.
TEST_F(ModuleTest, DescriptorBytesAndServerTable) {
    const auto& d = h.module()->descriptor();
    unsigned char bytes[40];
    std::memcpy(bytes, &d, sizeof bytes);
    auto u32 = [&](int off) {
        uint32_t v;
        std::memcpy(&v, bytes + off, 4);
        return v;
    };
    EXPECT_EQ(u32(0), 0x04121994u);
    EXPECT_EQ(u32(4), 3u);
    EXPECT_EQ(u32(8), 0x300u);
    EXPECT_EQ(u32(12), 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(d.startup()), 4u);
    ASSERT_NE(d.servers, nullptr);
    EXPECT_STREQ(d.servers[0].class_name, "LayoutTool");
    EXPECT_STREQ(d.servers[0].server_name, "orvik_Taverin");
    EXPECT_NE(d.servers[0].activate, nullptr);
    EXPECT_EQ(d.servers[0].reserved, nullptr);
    EXPECT_EQ(d.servers[1].class_name, nullptr);
    EXPECT_EQ(d.servers[1].server_name, nullptr);
    EXPECT_EQ(d.servers[1].activate, nullptr);
    EXPECT_EQ(d.servers[1].reserved, nullptr);
}

// Each activation looks the 14 services up again, in kServiceNames order, and logs each lookup as
// a global call with 0 as its second argument. After a release and a second activation there are
// two panels: the first instance's, destroyed by the release, and the live second one.
TEST_F(ModuleTest, LooksUpTheFourteenServicesInOrderOnEveryActivation) {
    activate_ok();
    ASSERT_EQ(h.record.lookups.size(), 14u);
    for (size_t i = 0; i < 14; ++i) EXPECT_EQ(h.record.lookups[i], kServiceNames[i]);
    const auto globals = calls_starting("global(");
    ASSERT_EQ(globals.size(), 14u);
    for (size_t i = 0; i < 14; ++i)
        EXPECT_EQ(globals[i], std::string("global(\"") + kServiceNames[i] + "\", 0)");

    void* first = h.instance();
    h.release();
    h.record.lookups.clear();
    activate_ok();
    EXPECT_EQ(h.record.lookups.size(), 14u);
    EXPECT_EQ(h.panels.size(), 2u);
    EXPECT_TRUE(h.panels[0]->destroyed);
    EXPECT_FALSE(h.panels[1]->destroyed);
    (void)first;
}

TEST_F(ModuleTest, FillsTwelveSlotsAndLeavesTheHostsOwn) {
    taverin::ToolCallbacks table{};
    int marker = 0;
    // The host's own slots get a marker first, so the test can show that activation writes only
    // the module's twelve.
    for (auto& slot : table.host_slots) slot = &marker;
    taverin::ToolLocal local{nullptr, &table};
    const auto& server = h.module()->server();
    ASSERT_EQ(server.activate(3, host::Host::global_function(), &local, h.module()->server_data()), 0);
    ASSERT_NE(local.instance, nullptr);
    // This memcpy copies the table's first twelve pointers, so the check needs the module's slots
    // to lie before host_slots.
    void* slots[12];
    std::memcpy(slots, &table, sizeof slots);
    for (void* s : slots) EXPECT_NE(s, nullptr);
    for (auto slot : table.host_slots) EXPECT_EQ(slot, &marker);
    table.release(local.instance);
}

// dirty answers 3 from activation on, and events 0, 2 and 1 leave it at 3. handle answers its
// index plus one (0 gives 1, 7 gives 8) and leaves the position it is given unchanged.
TEST_F(ModuleTest, SmallCallbacksAnswerAsDocumented) {
    activate_ok();
    auto& f = h.callbacks();
    void* inst = h.instance();
    taverin::ToolEvent e{};
    EXPECT_STREQ(f.help(inst, &e), "orvik Taverin");
    EXPECT_EQ(f.dirty(inst), 3);  // already after activation
    EXPECT_EQ(f.count(inst, &e), 0);
    double pos[3] = {1, 2, 3};
    EXPECT_EQ(f.handle(inst, &e, 0, pos), 1);
    EXPECT_EQ(f.handle(inst, &e, 7, pos), 8);
    EXPECT_EQ(pos[0], 1.0);
    EXPECT_EQ(f.start(inst, &e), 1);
    EXPECT_EQ(f.adjust(inst, &e, 0), 0);
    f.event(inst, 0);
    f.event(inst, 2);
    f.event(inst, 1);
    EXPECT_EQ(f.dirty(inst), 3);
}

// The three moves add up to 5.02, which mouse-up writes into P after a trip through float. A
// second drag adds to that total instead of starting again, and X stays 0.
TEST_F(ModuleTest, MouseDragsAccumulateAndMouseUpShowsThemRoundedInP) {
    activate_ok();
    h.open_panel();
    h.mouse_move(5);        // +0.05
    h.mouse_move(5, 8);     // +5 with the alternate button
    h.mouse_move(-3);       // -0.03
    h.mouse_up();
    const double expected = 0.05 + 5 - 0.03;
    EXPECT_EQ(c(kP)->float_value, static_cast<double>(static_cast<float>(expected)));

    h.mouse_move(10);  // a second drag keeps adding to the first
    h.mouse_up();
    EXPECT_EQ(c(kP)->float_value, static_cast<double>(static_cast<float>(expected + 0.1)));
    EXPECT_EQ(c(kX)->float_value, 0.0);
}

TEST_F(ModuleTest, MouseUpWritesThePointOneCaseAtSinglePrecision) {
    activate_ok();
    h.open_panel();
    h.mouse_move(10);
    h.mouse_up();
    // 0.1 cast to float and back widens to 0.10000000149011612, so this exact comparison shows
    // that the value was written at single precision.
    EXPECT_EQ(c(kP)->float_value, 0.10000000149011612);
}

// P is set directly and the log cleared just before mouse-up, so any logged control.set would have
// to come from mouse-up writing to a panel that was never opened.
TEST_F(ModuleTest, MouseUpOnAClosedPanelChangesNothing) {
    activate_ok();
    c(kP)->float_value = 42.0;
    h.mouse_move(100);
    h.record.clear();
    h.mouse_up();
    EXPECT_EQ(c(kP)->float_value, 42.0);
    EXPECT_EQ(count_calls("control.set"), 0u);
}

// Without an open panel, release logs one destroy and no close. With a panel open, release logs
// exactly three calls: panel.handle(0), then close, then destroy.
TEST_F(ModuleTest, ReleaseClosesOnlyAnOpenPanelAndAlwaysDestroysIt) {
    activate_ok();
    h.record.clear();
    h.release();
    EXPECT_EQ(count_calls("panel.close"), 0u);
    EXPECT_EQ(count_calls("panel.destroy"), 1u);

    activate_ok();
    h.open_panel();
    h.record.clear();
    h.release();
    ASSERT_EQ(h.record.calls.size(), 3u);
    EXPECT_EQ(h.record.calls[0], "panel.handle(0)");
    EXPECT_EQ(h.record.calls[1], "panel.close()");
    EXPECT_EQ(h.record.calls[2], "panel.destroy(orvik Taverin)");
}

// local.instance starts as a marker, so the test shows that a failed panel creation returns 2,
// clears the instance and leaves the table's release and draw slots null.
TEST_F(ModuleTest, FailedPanelGivesResultTwoAndHandsNothingToTheHost) {
    h.options.panel_create_fails = true;
    int marker = 0;
    taverin::ToolCallbacks table{};
    taverin::ToolLocal local{&marker, &table};
    const auto& server = h.module()->server();
    EXPECT_EQ(server.activate(3, host::Host::global_function(), &local, nullptr), 2);
    EXPECT_EQ(local.instance, nullptr);
    EXPECT_EQ(table.release, nullptr);
    EXPECT_EQ(table.draw, nullptr);
}

// With no callback table the result is 1, and every panel that was created has already been
// destroyed, so nothing is left for a release.
TEST_F(ModuleTest, ActivationWithoutACallbackTableLeavesNothingBehind) {
    int marker = 0;
    taverin::ToolLocal local{&marker, nullptr};
    const auto& server = h.module()->server();
    EXPECT_EQ(server.activate(3, host::Host::global_function(), &local, nullptr), 1);
    EXPECT_EQ(local.instance, nullptr);
    for (const auto& p : h.panels) EXPECT_TRUE(p->destroyed);  // no panel left to release
}

// A null local record gives 1 whether or not a global function is passed.
TEST_F(ModuleTest, ActivationWithoutALocalRecordFailsCleanly) {
    const auto& server = h.module()->server();
    EXPECT_EQ(server.activate(3, host::Host::global_function(), nullptr, nullptr), 1);
    EXPECT_EQ(server.activate(3, nullptr, nullptr, nullptr), 1);
}

// Every service missing in turn: activation succeeds unless the panel services are missing,
// and nothing the host can then call crashes.
class MissingServiceTest : public ModuleTest, public ::testing::WithParamInterface<int> {};

// The camera gets its standard channels and the scene time 2. Missing panel services give result 2
// and no instance. Any other missing service gives 0, and the full round of drawing, clicking,
// dragging, typing, selecting and applying still leaves dirty at 3.
TEST_P(MissingServiceTest, ActivationAndEveryCallbackSurvive) {
    const std::string name = kServiceNames[GetParam()];
    h.options.missing_services.insert(name);
    h.scene.camera.add_standard_channels(true);
    h.scene.time = 2.0;
    const int32_t result = h.activate();
    if (name == "LWPanelServices 2") {
        EXPECT_EQ(result, 2);
        EXPECT_EQ(h.instance(), nullptr);
        return;
    }
    ASSERT_EQ(result, 0);
    h.open_panel();
    h.draw();
    EXPECT_EQ(h.click(0, 320, 200), 1);
    h.mouse_move(4);
    h.mouse_up();
    h.user_type(c(kH), 3.5);
    h.user_drag(c(kXDrag), 1);
    h.user_drag(c(kXDrag), 2);
    h.user_select_item(c(kItemList), host::list_id(1));
    h.user_press(c(kApply));
    EXPECT_EQ(h.dirty(), 3);
    // Without the time service the module works at time 0, whatever the scene's time.
    if (name == taverin::TimeInfoService::kName) {
        // item.param logs its time last with %g, so a call made at time 0 ends in ", 0)", while
        // the scene's time 2 would end in ", 2)".
        for (const auto& call : calls_starting("item.param(")) EXPECT_EQ(call.substr(call.size() - 4), ", 0)") << call;
    }
    h.release();
}

INSTANTIATE_TEST_SUITE_P(EachService, MissingServiceTest, ::testing::Range(0, 14),
                         [](const auto& info) {
                             // Test names allow only letters, digits and underscores, so every
                             // other character becomes '_'; for example "LW Item Info 8" becomes
                             // "LW_Item_Info_8".
                             std::string n = kServiceNames[info.param];
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// Each bad input returns null and an error that begins with the file's path (checked at position 0
// for the text file) and then gives the reason.
TEST(Loader, ReportsEachBadInputWithTheFileAndTheReason) {
    std::string error;
    EXPECT_EQ(host::LoadedModule::open("/nonexistent/dir/x.p", error), nullptr);
    EXPECT_EQ(error, "/nonexistent/dir/x.p: no such file");

    EXPECT_EQ(host::LoadedModule::open(TAVERIN_TEXT_FILE, error), nullptr);
    EXPECT_NE(error.find("not a loadable module"), std::string::npos) << error;
    EXPECT_EQ(error.rfind(TAVERIN_TEXT_FILE, 0), 0u);

    EXPECT_EQ(host::LoadedModule::open(TAVERIN_BAD_NO_DESCRIPTOR, error), nullptr);
    EXPECT_NE(error.find("no module descriptor"), std::string::npos) << error;

    EXPECT_EQ(host::LoadedModule::open(TAVERIN_BAD_SYNC, error), nullptr);
    EXPECT_NE(error.find("wrong sync word 0x12345678"), std::string::npos) << error;

    EXPECT_EQ(host::LoadedModule::open(TAVERIN_BAD_NO_SERVER, error), nullptr);
    EXPECT_NE(error.find("no server \"orvik_Taverin\" of class \"LayoutTool\""), std::string::npos)
        << error;
}

// A module file cut short (on a coarse grid, at the first header's edges, one byte short of each
// header table's, segment's or section's end, found with the system's own header layouts), or with
// an offset pointing past its end, is refused before the loader maps it (a bus error once touched).
TEST(Loader, RefusesAModuleFileCutShortOrPointingPastItsEnd) {
    std::ifstream in(TAVERIN_MODULE_PATH, std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(whole.size(), 4096u);
    // Each case keeps the first length bytes, then writes width bytes of value at offset at. Cuts
    // use width 0, so only their length matters.
    struct Damage { size_t length, at, width; uint64_t value; const char* says; };
    std::vector<Damage> cases;
    auto cut = [&](size_t n) { cases.push_back({n, 0, 0, 0, "not a complete module file"}); };
    auto flip = [&](size_t at, size_t width, uint64_t value, const char* says = "not a complete module file") {
        cases.push_back({whole.size(), at, width, value, says});
    };
    auto read = [&](auto& header, size_t at) { std::memcpy(&header, whole.data() + at, sizeof header); };
    // Fixed cuts at the start, around 64 bytes and one byte short of the whole file, then about
    // sixty evenly spaced cuts from byte 97 on.
    for (size_t n : {size_t{0}, size_t{1}, size_t{3}, size_t{63}, size_t{64}, whole.size() - 1}) cut(n);
    for (size_t n = 97; n < whole.size(); n += whole.size() / 60) cut(n);
#if defined(_WIN32)
    IMAGE_DOS_HEADER dos; IMAGE_NT_HEADERS64 nt; IMAGE_SECTION_HEADER section;
    read(dos, 0);
    read(nt, dos.e_lfanew);
    // The section table follows the optional header, whose size the file header gives; the cut
    // falls one byte short of the table's end.
    const size_t table = dos.e_lfanew + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
    cut(table + nt.FileHeader.NumberOfSections * sizeof section - 1);
    for (size_t i = 0; i < nt.FileHeader.NumberOfSections; ++i)
        if (read(section, table + i * sizeof section), section.SizeOfRawData)
            cut(section.PointerToRawData + section.SizeOfRawData - 1);
    // Each offset field is pointed far beyond the file's end; the machine field gets a value whose
    // expected message names another machine.
    flip(offsetof(IMAGE_DOS_HEADER, e_lfanew), 4, 0xfffffff0);
    flip(dos.e_lfanew + offsetof(IMAGE_NT_HEADERS64, FileHeader.PointerToSymbolTable), 4, 0xfffffff0);
    flip(table + offsetof(IMAGE_SECTION_HEADER, PointerToRawData), 4, 0xfffffff0);
    flip(dos.e_lfanew + offsetof(IMAGE_NT_HEADERS64, FileHeader.Machine), 2, 0xaa64, "another machine (PE for AArch64");
#else
    Elf64_Ehdr eh; Elf64_Phdr ph;
    read(eh, 0);
    cut(eh.e_phoff + eh.e_phnum * sizeof ph - 1);
    for (size_t i = 0; i < eh.e_phnum; ++i)
        if (read(ph, eh.e_phoff + i * sizeof ph), ph.p_filesz) cut(ph.p_offset + ph.p_filesz - 1);
    flip(offsetof(Elf64_Ehdr, e_phoff), 8, ~0ull);
    flip(offsetof(Elf64_Ehdr, e_shoff), 8, 1ull << 62);
    flip(eh.e_phoff + offsetof(Elf64_Phdr, p_offset), 8, ~0ull - 8);  // past the end once its size is added
    // Adding sizeof(Elf64_Shdr) skips the first section header, so this damages the second one's
    // offset.
    flip(eh.e_shoff + sizeof(Elf64_Shdr) + offsetof(Elf64_Shdr, sh_offset), 8, ~0ull - 8);
    flip(offsetof(Elf64_Ehdr, e_machine), 2, 183, "another machine (ELF for AArch64");
#endif
    // Every case is written to this one file beside the text file, truncated each time, and the
    // file is removed after the last case.
    const std::string path = (std::filesystem::path(TAVERIN_TEXT_FILE).parent_path() / "damaged_module.p").string();
    std::string error;
    for (const Damage& d : cases) {
        std::string bytes = whole.substr(0, d.length);
        // A width of 0, as every cut uses, copies nothing.
        std::memcpy(&bytes[0] + d.at, &d.value, d.width);  // little-endian, as the file's fields
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        EXPECT_EQ(host::LoadedModule::open(path, error), nullptr) << d.length << " bytes, field at " << d.at;
        EXPECT_NE(error.find(d.says), std::string::npos) << error;
    }
    std::filesystem::remove(path);
}
