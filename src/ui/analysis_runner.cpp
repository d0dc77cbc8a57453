#include "ui/analysis_runner.hpp"

#include "analysis/worksheet_captions.hpp"
#include "frontend/message_port.hpp"
#include "ui/enter_after_tab.hpp"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace tarnwick {

AnalysisOutcome RunAnalysisInBackground(const AnalysisRequest& request, ReportLines& memo, QWidget* parent,
                                        std::chrono::milliseconds progressDelay)
{
    std::atomic<long long> trialsDone{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    EngineControl control;
    TrialHistogram histogram; // for the analysis's figure
    histogram.bins = kTrialHistogramBins;
    control.histogram = &histogram;
    control.progress = [&](long long done, long long) {
        trialsDone = done;
        return !cancelled.load();
    };

    AnalysisOutcome results;
    QEventLoop loop;
    std::unique_ptr<QProgressDialog> progress;

    std::string failure;
    std::thread worker([&] {
        try {
            results = RunAnalysis(request, memo, false, &control);
        } catch (const std::exception& e) {
            // Out of memory, say: reported on the GUI thread below.
            results = {};
            failure = e.what();
        } catch (...) {
            results = {};
            failure = "unknown failure";
        }
        finished = true;
        QMetaObject::invokeMethod(&loop, [&] {
            if (progress) progress->done(0);
            loop.quit();
        }, Qt::QueuedConnection);
    });

    QTimer showProgress;
    showProgress.setSingleShot(true);
    QObject::connect(&showProgress, &QTimer::timeout, [&] {
        if (finished) return;
        progress = std::make_unique<QProgressDialog>(ProgressCaption, "Cancel", 0, kAnalysisTrials,
                                                     parent);
        progress->setObjectName("progressDialog");
        progress->setWindowTitle("Tarnwick");
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setMinimumDuration(0);
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        QTimer update;
        QObject::connect(&update, &QTimer::timeout, [&] { progress->setValue(static_cast<int>(trialsDone.load())); });
        update.start(100);
        QObject::connect(progress.get(), &QProgressDialog::canceled, [&] { cancelled = true; });
        if (auto* cancel = progress->findChild<QPushButton*>()) {
            cancel->setAutoDefault(false);
            cancel->setDefault(false);
            // An Enter meant for the matrix, typed twice or held, or typed
            // while the dialog was still to come, never cancels a run.
            PressByEnterOnlyAfterTab(progress.get(), {cancel});
        }
        // The dialog's own loop takes the user's input while it is up; the
        // worker's end closes it. Its Cancel button is not busy.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        if (!finished) progress->exec();
        QApplication::restoreOverrideCursor();
        update.stop();
    });
    showProgress.start(progressDelay);

    // Until the dialog appears the worksheet takes no input, as it would not
    // while computing in the foreground.
    if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    showProgress.stop();
    if (progress) progress->hide();
    for (const Message& message : results.messages) ShowMessage(message);
    if (!failure.empty()) ShowMessage(MsgType::Error, "Analysis cannot proceed: the computation failed (" + failure + ")");
    return results;
}

} // namespace tarnwick
