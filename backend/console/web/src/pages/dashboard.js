// The server's own metrics as charts: requests and errors by operation, latency percentiles,
// purchases granted and refused by reason, and the request rate over the last minutes.
import { Chart, BarController, BarElement, CategoryScale, Legend, LinearScale, LineController, LineElement, PointElement, Tooltip } from 'chart.js';
import * as api from '../api.js';
import { clear, h, heading, notice, table } from '../dom.js';
import { byLabel, histograms, named, parseMetrics, quantile } from '../metrics.js';

Chart.register(BarController, BarElement, CategoryScale, Legend, LinearScale, LineController, LineElement, PointElement, Tooltip);

const POLL_MS = 5000;
const HISTORY = 60;
export const METRIC = {
  requests: 'zephon_requests_total',
  errors: 'zephon_errors_total',
  latency: 'zephon_request_duration_seconds',
  purchases: 'zephon_purchases_total',
  connections: 'zephon_open_connections',
};

let timer = null;
let charts = [];

export function stopDashboard() {
  if (timer) clearInterval(timer);
  timer = null;
  for (const c of charts) c.destroy();
  charts = [];
}

function barChart(canvas, labels, datasets) {
  const chart = new Chart(canvas, { type: 'bar', data: { labels, datasets }, options: { animation: false, responsive: true, plugins: { legend: { position: 'bottom' } } } });
  charts.push(chart);
  return chart;
}

// A chart's numbers as a table under it: the text alternative of the picture.
function numbers(box, caption, labels, datasets) {
  clear(box, h('details', {}, h('summary', {}, `${caption}: the numbers`),
    table([{ title: 'Of', cell: (row) => row.label },
      ...datasets.map((d, i) => ({ title: d.label, className: 'num', cell: (row) => row.values[i] }))],
    labels.map((label, j) => ({ label, values: datasets.map((d) => Math.round(Number(d.data[j]) * 100) / 100) })), 'No data yet.', caption)));
}

export async function dashboardPage({ page }) {
  stopDashboard();
  const status = h('div', { id: 'dashboard-status' });
  const titles = {
    requests: 'Requests and errors by operation',
    latency: 'Latency by operation (ms)',
    purchases: 'Purchases granted and refused',
    rate: 'Requests per second',
  };
  const canvases = {};
  const tables = {};
  for (const [name, title] of Object.entries(titles)) {
    canvases[name] = h('canvas', { id: `chart-${name}`, role: 'img', 'aria-label': `${title}; the numbers follow as a table` });
    tables[name] = h('div', { id: `numbers-${name}`, className: 'numbers' });
  }
  const summary = h('div', { id: 'dashboard-summary' });
  clear(page,
    h('section', { className: 'card' }, heading(1, 'Dashboard'), status, summary),
    h('div', { className: 'grid' },
      Object.keys(titles).map((name) => h('section', { className: 'card' }, h('h2', {}, titles[name]), canvases[name], tables[name]))));

  const rate = new Chart(canvases.rate, { type: 'line', data: { labels: [], datasets: [{ label: 'requests/s', data: [], borderColor: '#3b82f6', tension: 0.2 }] }, options: { animation: false } });
  charts.push(rate);
  let requestsChart = null;
  let latencyChart = null;
  let purchasesChart = null;
  let last = null;

  const poll = async () => {
    let samples;
    try {
      samples = parseMetrics((await api.metrics()).text || '');
    } catch (e) {
      clear(status, notice(e.message, 'error'));
      return;
    }
    clear(status);
    const requests = byLabel(samples, METRIC.requests, 'operation');
    const errors = byLabel(samples, METRIC.errors, 'operation');
    const ops = [...requests.keys()].sort();
    const reqData = [{ label: 'requests', data: ops.map((o) => requests.get(o)), backgroundColor: '#3b82f6' },
      { label: 'errors', data: ops.map((o) => errors.get(o) || 0), backgroundColor: '#ef4444' }];
    if (!requestsChart) requestsChart = barChart(canvases.requests, ops, reqData);
    else { requestsChart.data.labels = ops; requestsChart.data.datasets = reqData; requestsChart.update(); }
    numbers(tables.requests, titles.requests, ops, reqData);

    const hist = histograms(samples, METRIC.latency).sort((a, b) => a.operation.localeCompare(b.operation));
    const latData = [{ label: 'p50', data: hist.map((x) => 1000 * quantile(x.buckets, 0.5)), backgroundColor: '#10b981' },
      { label: 'p99', data: hist.map((x) => 1000 * quantile(x.buckets, 0.99)), backgroundColor: '#f59e0b' }];
    if (!latencyChart) latencyChart = barChart(canvases.latency, hist.map((x) => x.operation), latData);
    else { latencyChart.data.labels = hist.map((x) => x.operation); latencyChart.data.datasets = latData; latencyChart.update(); }
    numbers(tables.latency, titles.latency, hist.map((x) => x.operation), latData);

    const purchases = named(samples, METRIC.purchases);
    const granted = purchases.filter((s) => s.labels.outcome === 'granted').reduce((sum, s) => sum + s.value, 0);
    const refused = byLabel(purchases.filter((s) => s.labels.outcome === 'refused'), METRIC.purchases, 'reason');
    const purchaseLabels = ['granted', ...[...refused.keys()].map((r) => `refused: ${r}`)];
    const purchaseData = [{ label: 'purchases', data: [granted, ...refused.values()], backgroundColor: ['#10b981', ...[...refused.keys()].map(() => '#ef4444')] }];
    if (!purchasesChart) purchasesChart = barChart(canvases.purchases, purchaseLabels, purchaseData);
    else { purchasesChart.data.labels = purchaseLabels; purchasesChart.data.datasets = purchaseData; purchasesChart.update(); }
    numbers(tables.purchases, titles.purchases, purchaseLabels, purchaseData);

    const total = [...requests.values()].reduce((a, b) => a + b, 0);
    const now = Date.now();
    if (last) {
      rate.data.labels.push(new Date(now).toLocaleTimeString());
      rate.data.datasets[0].data.push(Math.max(0, (total - last.total) / ((now - last.at) / 1000)));
      if (rate.data.labels.length > HISTORY) { rate.data.labels.shift(); rate.data.datasets[0].data.shift(); }
      rate.update();
    }
    last = { total, at: now };
    numbers(tables.rate, titles.rate, rate.data.labels, rate.data.datasets);
    const connections = named(samples, METRIC.connections).reduce((sum, s) => sum + s.value, 0);
    clear(summary, table([
      { title: 'Requests', className: 'num', cell: () => total },
      { title: 'Errors', className: 'num', cell: () => [...errors.values()].reduce((a, b) => a + b, 0) },
      { title: 'Purchases granted', className: 'num', cell: () => granted },
      { title: 'Open connections', className: 'num', cell: () => connections },
    ], [{}]));
  };
  await poll();
  timer = setInterval(poll, POLL_MS);
}
