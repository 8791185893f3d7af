// Opening the read dialog with a full index: 32 767 subjects in table
// order (not sorted) go into the sorted list, the dialog shows, and it is
// closed again from the shown hook. One iteration is one whole opening.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>
#include <vector>

#include "platform/headless/desktop/headless_help_engine.h"
#include "platform/qt/dialogs/qt_dialog.h"
#include "platform/qt/dialogs/qt_dialog_host.h"
#include "platform/qt/dialogs/qt_list_box.h"
#include "resources/utility_dialogs.h"
#include "store/read_clip_dialog.h"

namespace {

std::vector<std::string> Subjects(int count) {
    std::vector<std::string> out;
    uint32_t state = 12345;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;  // a fixed, shuffled order
        out.push_back("Subject " + std::to_string(state % 1000000) + " #" + std::to_string(i));
    }
    return out;
}

void BM_OpenReadDialog(benchmark::State& state) {
    HeadlessHelpEngine help;
    SubjectListTransfer list;
    list.Strings = Subjects(static_cast<int>(state.range(0)));
    QtDialogHost host(UtilityDialogs());
    int shown = 0;
    host.SetShownHook([&shown](QtDialog& d) {
        shown = dynamic_cast<QtListBox*>(d.Control(101))->Count();
        d.EndDialog(2);
    });
    for (auto _ : state) {
        ReadClipDialog logic(list, help);
        benchmark::DoNotOptimize(host.RunModal(ReadClipDialog::kTemplate, logic));
    }
    if (shown != state.range(0)) {
        state.SkipWithError("the list did not hold every subject");
    }
}
BENCHMARK(BM_OpenReadDialog)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
