// The console's shell: who is signed in, the navigation, and a page per hash route. A route
// change moves focus to the new page's heading and says its name once (the page itself is not
// a live region, so a screen reader does not re-read it on every change).
import './style.css';
import * as api from './api.js';
import { clear, h, notice } from './dom.js';
import { loginPage } from './pages/login.js';
import { searchPage } from './pages/search.js';
import { playerPage } from './pages/player.js';
import { catalogPage } from './pages/catalog.js';
import { dashboardPage, stopDashboard } from './pages/dashboard.js';
import { auditPage } from './pages/audit.js';
import { seasonsPage } from './pages/seasons.js';

const page = document.getElementById('page');
const nav = document.getElementById('nav');
const who = document.getElementById('who');
const announce = document.getElementById('announce');
let operator = null;
let signInNotice = null;

const routes = [
  ['search', 'Players', searchPage],
  ['catalog', 'Catalog', catalogPage],
  ['seasons', 'Seasons', seasonsPage],
  ['dashboard', 'Dashboard', dashboardPage],
  ['audit', 'Audit log', auditPage],
];

function parseHash() {
  const [path, query = ''] = location.hash.replace(/^#\/?/, '').split('?');
  const [name, ...rest] = path.split('/');
  return { name: name || 'search', arg: rest.map(decodeURIComponent).join('/'), params: new URLSearchParams(query) };
}

function drawBar() {
  clear(nav, operator && routes.map(([name, title]) => h('a', { href: `#/${name}`, 'data-route': name }, title)));
  clear(who, operator && [
    h('span', { className: 'operator' }, `${operator.name} (${operator.role})`),
    h('button', { type: 'button', id: 'sign-out', onclick: async () => { await api.signOut().catch(() => {}); operator = null; show(); } }, 'Sign out'),
  ]);
}

function focusHeading(title) {
  const heading = page.querySelector('.page-heading');
  if (heading) heading.focus({ preventScroll: false });
  announce.textContent = title;
}

async function show() {
  stopDashboard();
  drawBar();
  const route = parseHash();
  if (!operator) {
    clear(page, loginPage(async (me) => { operator = me; signInNotice = null; location.hash = '#/search'; show(); }, signInNotice));
    focusHeading('Operator sign-in');
    return;
  }
  for (const a of nav.querySelectorAll('a')) {
    const active = a.dataset.route === route.name;
    a.classList.toggle('active', active);
    if (active) a.setAttribute('aria-current', 'page'); else a.removeAttribute('aria-current');
  }
  const context = { operator, page, route, go: (hash) => { location.hash = hash; } };
  const entry = route.name === 'player' ? ['player', 'Player', playerPage] : routes.find(([name]) => name === route.name) || routes[0];
  await entry[2](context);
  focusHeading(entry[1]);
}

// A session that ended (expired, revoked by a new password) brings back the sign-in form.
api.whenSessionEnds(() => {
  if (!operator) return;
  operator = null;
  signInNotice = notice('Your session has ended; sign in again.', 'info');
  // After the failed call's own page has drawn its error, which the form then replaces.
  setTimeout(show, 0);
});

window.addEventListener('hashchange', show);
api.currentOperator().then((me) => { operator = me; }).catch(() => { operator = null; }).finally(show);
