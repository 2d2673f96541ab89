// The audit log: every support action, sign-in and refusal, filtered by operator, player,
// action, dates and words of the reason, paged towards older and newer entries.
import * as api from '../api.js';
import { clear, field, h, heading, notice, table, when } from '../dom.js';

const DAY_MS = 24 * 60 * 60 * 1000;

// The detail's JSON as "name: value" lines an agent reads.
export function readableDetail(text) {
  let detail;
  try { detail = JSON.parse(text); } catch { return text; }
  if (detail === null || typeof detail !== 'object') return String(detail);
  const lines = [];
  const walk = (value, prefix) => {
    if (Array.isArray(value)) value.forEach((v, i) => walk(v, `${prefix} ${i + 1}`));
    else if (value !== null && typeof value === 'object') Object.entries(value).forEach(([k, v]) => walk(v, prefix ? `${prefix} ${k}` : k));
    else lines.push(`${prefix}: ${value}`);
  };
  walk(detail, '');
  return lines.length ? h('ul', { className: 'detail' }, lines.map((l) => h('li', {}, l))) : '';
}

const dayStart = (date) => (date ? String(Date.parse(`${date}T00:00:00Z`)) : '');
const dayEnd = (date) => (date ? String(Date.parse(`${date}T00:00:00Z`) + DAY_MS) : '');

export async function auditPage({ page, route, go }) {
  const value = (key) => route.params.get(key) || '';
  const input = (key, props = {}) => h('input', { id: `audit-${key}`, name: key, value: value(key), maxlength: 128, ...props });
  const inputs = {
    operator: input('operator'),
    player: input('player'),
    reason: input('reason'),
    from: input('from', { type: 'date' }),
    to: input('to', { type: 'date' }),
  };
  const action = h('select', { id: 'audit-action', name: 'action' }, h('option', { value: '' }, 'Any action'));
  const results = h('div', { id: 'audit-results' });
  const form = h('form', { className: 'card', id: 'audit-form' }, heading(1, 'Audit log'),
    h('div', { className: 'row' },
      field('Operator', inputs.operator), field('Player account id', inputs.player), field('Action', action),
      field('Reason contains', inputs.reason), field('From (UTC day)', inputs.from), field('To (UTC day)', inputs.to),
      h('button', { type: 'submit', id: 'audit-submit' }, 'Search')),
    results);
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const entries = Object.entries(inputs).map(([k, el]) => [k, el.value.trim()]).concat([['action', action.value]]);
    go(`#/audit?${new URLSearchParams(entries.filter(([, v]) => v))}`);
  });
  clear(page, form);
  try {
    const { actions } = await api.auditActions();
    for (const a of actions) action.append(h('option', { value: a, selected: a === value('action') }, a));
  } catch {
    // The list stays at "any action"; the search still works.
  }
  const show = async (paging) => {
    try {
      const filter = { operator: value('operator'), player: value('player'), action: value('action'), reason: value('reason'),
        from: dayStart(value('from')), to: dayEnd(value('to')), limit: value('limit') || 50, ...paging };
      const { rows, next, previous } = await api.audit(filter);
      clear(results, table([
        { title: 'When', cell: (r) => when(r.at) },
        { title: 'Operator', cell: (r) => r.operator },
        { title: 'Action', cell: (r) => r.action },
        { title: 'Player', className: 'id', cell: (r) => (r.player ? h('a', { href: `#/player/${encodeURIComponent(r.player)}` }, r.player) : '') },
        { title: 'Reason', cell: (r) => r.reason },
        { title: 'Detail', cell: (r) => readableDetail(r.detail) },
      ], rows, 'No audit entries match.', 'Audit entries, newest first'),
      h('div', { className: 'row' },
        previous && h('button', { type: 'button', id: 'audit-newer', onclick: () => show({ after: previous }) }, 'Newer'),
        next && h('button', { type: 'button', id: 'audit-older', onclick: () => show({ before: next }) }, 'Older')));
    } catch (e) {
      clear(results, notice(e.message, 'error'));
    }
  };
  await show({});
}
