// The ranked seasons of the title: the calendar, and each season up to the current one with how
// many players it rated and its best players. A player's own seasons are on their page.
import * as api from '../api.js';
import { clear, h, heading, notice, table, when } from '../dom.js';
import { ratingText } from './player.js';

const DAY_MS = 24 * 60 * 60 * 1000;

export async function seasonsPage({ page }) {
  clear(page, heading(1, 'Seasons'), h('p', {}, 'Loading…'));
  try {
    const s = await api.seasons();
    const c = s.calendar;
    clear(page,
      h('section', { className: 'card', id: 'calendar' }, heading(1, `Seasons of ${s.titleId}`),
        h('p', {}, `Season 1 started ${when(c.startsAt)}; each lasts ${c.lengthDays} days. A player's first match of a season `
          + `starts from their last season's rating with its deviation raised by ${c.deviationIncrease}.`),
        s.current ? h('p', { id: 'current-season' }, `Season ${s.current} is under way.`)
          : notice(`No season has started yet; season 1 starts ${when(s.next?.startsAt ?? c.startsAt)}.`, 'info')),
      ...(s.seasons || []).map((season) => h('section', { className: 'card', id: `season-${season.number}` },
        h('h2', {}, `Season ${season.number}${season.current ? ' (current)' : ''}`),
        h('p', {}, `${when(season.startsAt)} to ${when(season.endsAt - 1)}`
          + ` (${Math.round((season.endsAt - season.startsAt) / DAY_MS)} days), ${season.players} players rated`),
        table([
          { title: 'Position', className: 'num', cell: (e) => e.position },
          { title: 'Player', cell: (e) => h('a', { href: `#/player/${encodeURIComponent(e.entityId)}` }, e.displayName || e.entityId) },
          { title: 'Rating', className: 'num', cell: (e) => ratingText(e) },
          { title: 'Matches', className: 'num', cell: (e) => e.matches },
        ], season.top || [], 'Nobody has played a rated match this season.', `Best players of season ${season.number}`))));
  } catch (e) {
    clear(page, heading(1, 'Seasons'), notice(e.message, 'error'));
  }
}
