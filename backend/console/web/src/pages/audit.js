// The audit log of support actions, searchable by operator, player and action.
import * as api from '../api.js';
import { clear, h, notice, table, when } from '../dom.js';

export async function auditPage({ page, route, go }) {
  const value = (key) => route.params.get(key) || '';
  const field = (key, label) => h('input', { id: `audit-${key}`, name: key, value: value(key), maxlength: 128, placeholder: label });
  const inputs = { operator: field('operator', 'Operator'), player: field('player', 'Player account id'), action: field('action', 'Action') };
  const results = h('div', { id: 'audit-results' });
  const form = h('form', { className: 'card', id: 'audit-form' }, h('h1', {}, 'Audit log'),
    h('div', { className: 'row' }, Object.values(inputs), h('button', { type: 'submit', id: 'audit-submit' }, 'Search')), results);
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const query = new URLSearchParams(Object.entries(inputs).map(([k, el]) => [k, el.value]).filter(([, v]) => v));
    go(`#/audit?${query}`);
  });
  clear(page, form);
  const show = async (before) => {
    try {
      const filter = { operator: value('operator'), player: value('player'), action: value('action'), before, limit: 50 };
      const { rows, next } = await api.audit(filter);
      clear(results, table([
        { title: 'When', cell: (r) => when(r.at) },
        { title: 'Operator', cell: (r) => r.operator },
        { title: 'Action', cell: (r) => r.action },
        { title: 'Player', cell: (r) => (r.player ? h('a', { href: `#/player/${encodeURIComponent(r.player)}` }, r.player) : '') },
        { title: 'Reason', cell: (r) => r.reason },
        { title: 'Detail', cell: (r) => r.detail },
      ], rows, 'No audit entries match.'),
      next && h('button', { type: 'button', id: 'audit-older', onclick: () => show(next) }, 'Older'));
    } catch (e) {
      clear(results, notice(e.message, 'error'));
    }
  };
  show(undefined);
}
