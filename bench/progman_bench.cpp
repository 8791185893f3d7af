// The Program Manager conversation in process: one group of 100 items sent
// through the client, each command waiting for its acknowledgement through
// the headless pump.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "installer/progman_client.h"
#include "installer/program_groups.h"
#include "platform/dialogs/no_dialog_host.h"
#include "platform/headless/dde/headless_progman.h"
#include "platform/headless/dialogs/headless_message_box.h"
#include "platform/headless/dos/memory_dos_environment.h"
#include "platform/headless/window/headless_full_screen_window.h"
#include "platform/headless/window/headless_message_pump.h"
#include "platform/headless/window/headless_screen.h"

namespace {

constexpr int kItems = 100;

// Each iteration builds a whole new conversation with the timer stopped, so no group or queued
// message is left from the one before. The inner braces close before the timer restarts, which
// keeps the destructors out of the time.
void BM_CreateProgramGroups(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            NoDialogHost dialogs;
            HeadlessMessageBox boxes;
            HeadlessScreen screen;
            HeadlessMessagePump pump;
            MemoryDosEnvironment dos;
            ScriptContext context;
            context.Script = std::make_unique<ScriptRoot>();
            context.Script->TargetDir = "C:\\APP";
            context.Directories = &dos;
            auto group = std::make_unique<ScriptGroup>();
            group->Name = "Tools";
            group->GroupFile = "TOOLS.GRP";
            for (int i = 0; i < kItems; ++i) {
                auto item = std::make_unique<ScriptProgramItem>();
                // Starting at 1000 gives each name four digits, "Item 1000" to "Item 1099", so
                // alphabetical order is also insertion order.
                item->Name = "Item " + std::to_string(1000 + i);
                item->CommandLine = "ITEM" + std::to_string(i) + ".EXE";
                group->Items.Insert(std::move(item));
            }
            context.Script->Groups.Insert(std::move(group));
            InstallerServices services{dialogs, boxes, screen, pump, dos, context};
            HeadlessFullScreenWindow main;
            HeadlessMessageQueue mainQueue;
            HeadlessMessageQueue clientQueue;
            DdeExchange dde;
            HeadlessProgman progman(dde, pump);
            ProgmanClient client(services, main, mainQueue, dde, clientQueue);
            // Has to come before the first command: the client's acknowledgements are waited for
            // through this pump, which must know its queue.
            pump.AddQueue(clientQueue, client);
            state.ResumeTiming();

            client.SetupWindow();
            CreateProgramGroups(services, client, main);
            // The last command can still be unanswered here. Pumping goes on while AckState() is
            // 1, so that wait is timed as well, and a false from the pump ends the loop.
            while (client.AckState() == 1 && pump.PumpMessages()) {
            }
            benchmark::DoNotOptimize(progman.Commands().size());
            state.PauseTiming();  // neither is the tear-down
        }
        state.ResumeTiming();
    }
    // Counts 102 per iteration, the 100 items and two more, so the rate is not one of program
    // items alone.
    state.SetItemsProcessed(state.iterations() * (kItems + 2));
}
BENCHMARK(BM_CreateProgramGroups);

}  // namespace
