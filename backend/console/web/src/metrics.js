// Reads the server's metrics in the Prometheus text format into samples by name and labels.
export function parseMetrics(text) {
  const samples = [];
  for (const line of text.split('\n')) {
    if (!line || line.startsWith('#')) continue;
    const m = line.match(/^([a-zA-Z_:][a-zA-Z0-9_:]*)(\{(.*)\})?\s+(\S+)/);
    if (!m) continue;
    const labels = {};
    for (const pair of (m[3] || '').matchAll(/([a-zA-Z_][a-zA-Z0-9_]*)="((?:[^"\\]|\\.)*)"/g))
      labels[pair[1]] = pair[2].replace(/\\(.)/g, (_, c) => (c === 'n' ? '\n' : c));
    samples.push({ name: m[1], labels, value: Number(m[4]) });
  }
  return samples;
}

export const named = (samples, name) => samples.filter((s) => s.name === name);

// Sums a metric by one label.
export function byLabel(samples, name, label) {
  const out = new Map();
  for (const s of named(samples, name)) out.set(s.labels[label] ?? '', (out.get(s.labels[label] ?? '') || 0) + s.value);
  return out;
}

// The q-quantile of a cumulative histogram's buckets, linear within a bucket.
export function quantile(buckets, q) {
  const sorted = [...buckets].sort((a, b) => a.le - b.le);
  const total = sorted.length ? sorted[sorted.length - 1].count : 0;
  if (!total) return 0;
  const rank = q * total;
  let prevLe = 0;
  let prevCount = 0;
  for (const b of sorted) {
    if (b.count >= rank) {
      if (!Number.isFinite(b.le)) return prevLe;
      const inBucket = b.count - prevCount;
      return inBucket ? prevLe + ((b.le - prevLe) * (rank - prevCount)) / inBucket : b.le;
    }
    prevLe = b.le;
    prevCount = b.count;
  }
  return prevLe;
}

// Latency histograms per operation: [{ operation, buckets: [{ le, count }] }].
export function histograms(samples, name, label = 'operation') {
  const out = new Map();
  for (const s of named(samples, `${name}_bucket`)) {
    const key = s.labels[label] ?? '';
    if (!out.has(key)) out.set(key, []);
    out.get(key).push({ le: s.labels.le === '+Inf' ? Infinity : Number(s.labels.le), count: s.value });
  }
  return [...out].map(([operation, buckets]) => ({ operation, buckets }));
}
