import {openViewer, idle} from '/work/wt/15/tests/viewer/browser/harness.mjs';
const v = await openViewer();
const r = await v.page.evaluate(async () => {
  const out = [];
  for (let i = 0; i < 10; ++i) {
    const t0 = performance.now();
    const res = await fetch('/state?since=100000');
    const t1 = performance.now();
    const text = await res.text();
    const t2 = performance.now();
    JSON.parse(text);
    const t3 = performance.now();
    const res2 = await fetch('/delay?since=100000', {method: 'POST', headers: {'Content-Type': 'application/json'}, body: '{"delay": 1}'});
    await res2.text();
    const t4 = performance.now();
    out.push([t1 - t0, t2 - t1, t3 - t2, t4 - t3].map((x) => x.toFixed(1)).join(' '));
  }
  return out;
});
console.log(r.join('\n'));
await v.close();
