// The worker's script: the core's script text, then this function's source
// (its toString()), so it must stay self-contained: it may name nothing but
// the worker's own globals (TarnwickModule, self), never the page's modules.
// It runs one analysis of the worksheet, or the cases of a series one at a
// time ({seriesCase: {index, worksheet, m, N, case}}), each answered with
// its pieces.
export function workerMain() {
  let module = null;
  const ready = TarnwickModule().then((m) => { module = m; });
  // A core that failed to load is told at the next job, below.
  ready.catch(() => {});
  const answer = (job) => {
    const series = job.seriesCase;
    if (series) {
      const outcome = module.analyseSeriesCase(series.worksheet, series.m, series.N, series.case);
      self.postMessage({ index: series.index, outcome });
      return;
    }
    const { worksheet, m, N, trials, earlier } = job;
    let shown = -1;
    const outcome = module.analyse(worksheet, m, N, trials, earlier, (done, total) => {
      const step = Math.floor((100 * done) / total);
      if (step !== shown) { shown = step; self.postMessage({ progress: done / total }); }
      return true;
    });
    self.postMessage({ outcome });
  };
  // A failure (the core that did not load, a run out of memory) is thrown
  // outside the promise, so that the page hears it as the worker's error
  // event: a rejected promise alone would leave the page waiting.
  self.onmessage = (event) => {
    ready.then(() => answer(event.data)).catch((error) => setTimeout(() => { throw error; }));
  };
}
