// Finds a player by account id, device id, or store transaction id / purchase token.
import * as api from '../api.js';
import { clear, h, notice, table, when } from '../dom.js';

export async function searchPage({ page, route, go }) {
  const text = route.params.get('q') || '';
  const input = h('input', { id: 'search-text', name: 'q', value: text, maxlength: 512, required: true,
    placeholder: 'Account id, device id, transaction id or purchase token' });
  const results = h('div', { id: 'search-results' });
  const form = h('form', { className: 'card', id: 'search-form' },
    h('h1', {}, 'Find a player'),
    h('div', { className: 'row' }, input, h('button', { type: 'submit', id: 'search-submit' }, 'Search')),
    results);
  form.addEventListener('submit', (event) => { event.preventDefault(); go(`#/search?q=${encodeURIComponent(input.value)}`); });
  clear(page, form);
  if (!text) return;
  try {
    const { players } = await api.findPlayers(text);
    clear(results, table([
      { title: 'Account', cell: (p) => h('a', { href: `#/player/${encodeURIComponent(p.entityId)}`, className: 'player-link' }, p.entityId) },
      { title: 'Found by', cell: (p) => p.matchedBy },
      { title: 'Created', cell: (p) => when(p.createdAt) },
      { title: 'Devices', cell: (p) => (p.devices || []).map((d) => `${d.kind}: ${d.deviceId}`).join(', ') },
      { title: 'State', cell: (p) => (p.deleted ? 'deleted' : 'active') },
    ], players, 'No player matches.'));
  } catch (e) {
    clear(results, notice(e.message, 'error'));
  }
}
