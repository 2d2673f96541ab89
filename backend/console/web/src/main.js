// The console's shell: who is signed in, the navigation, and a page per hash route.
import './style.css';
import * as api from './api.js';
import { clear, h } from './dom.js';
import { loginPage } from './pages/login.js';
import { searchPage } from './pages/search.js';
import { playerPage } from './pages/player.js';
import { catalogPage } from './pages/catalog.js';
import { dashboardPage, stopDashboard } from './pages/dashboard.js';
import { auditPage } from './pages/audit.js';

const page = document.getElementById('page');
const nav = document.getElementById('nav');
const who = document.getElementById('who');
let operator = null;

const routes = [
  ['search', 'Players', searchPage],
  ['catalog', 'Catalog', catalogPage],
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

async function show() {
  stopDashboard();
  drawBar();
  const route = parseHash();
  if (!operator) {
    clear(page, loginPage(async (me) => { operator = me; location.hash = '#/search'; show(); }));
    return;
  }
  for (const a of nav.querySelectorAll('a')) a.classList.toggle('active', a.dataset.route === route.name);
  const context = { operator, page, route, go: (hash) => { location.hash = hash; } };
  if (route.name === 'player') return playerPage(context);
  const entry = routes.find(([name]) => name === route.name) || routes[0];
  return entry[2](context);
}

window.addEventListener('hashchange', show);
api.currentOperator().then((me) => { operator = me; }).catch(() => { operator = null; }).finally(show);
