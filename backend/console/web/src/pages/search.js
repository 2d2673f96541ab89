// Finds a player by account id, device id, or store transaction id / purchase token. An id
// pasted with spaces around it is still that id.
import * as api from '../api.js';
import { clear, field, h, heading, notice, table, when } from '../dom.js';

export const accountState = (p) => (p.deleted ? `deleted ${when(p.deletedAt)}` : 'active');

export async function searchPage({ page, route, go }) {
  const text = (route.params.get('q') || '').trim();
  const input = h('input', { id: 'search-text', name: 'q', value: text, maxlength: 512, required: true });
  const results = h('div', { id: 'search-results' });
  const form = h('form', { className: 'card', id: 'search-form', role: 'search' },
    heading(1, 'Find a player'),
    h('div', { className: 'row' },
      field('Account id, device id, transaction id or purchase token', input),
      h('button', { type: 'submit', id: 'search-submit' }, 'Search')),
    results);
  form.addEventListener('submit', (event) => { event.preventDefault(); go(`#/search?q=${encodeURIComponent(input.value.trim())}`); });
  clear(page, form);
  if (!text) return;
  try {
    const { players } = await api.findPlayers(text);
    clear(results, table([
      { title: 'Account', className: 'id', cell: (p) => h('a', { href: `#/player/${encodeURIComponent(p.entityId)}`, className: 'player-link' }, p.entityId) },
      { title: 'Found by', cell: (p) => p.matchedBy },
      { title: 'Created', cell: (p) => when(p.createdAt) },
      { title: 'Devices', className: 'id', cell: (p) => (p.devices || []).map((d) => `${d.kind}: ${d.deviceId}`).join(', ') },
      { title: 'State', cell: (p) => h('span', { className: p.deleted ? 'state deleted' : 'state' }, accountState(p)) },
    ], players, 'No player matches.', 'Players found'));
  } catch (e) {
    clear(results, notice(e.message, 'error'));
  }
}
